// On the server a statement kept by the connection follows its table as it grows: a read by key
// first run while the table was empty (the server then plans it as a scan of the whole table) is,
// once the table has filled and the read has run on, planned again as a look-up by the key.

#include "platform/db/DbConn.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>

using namespace pn;
using namespace pn::test;

namespace {

const QString LetturaPerChiave
    = QStringLiteral("SELECT Identif, NumDoc FROM MovPnCassaTes WHERE Identif = ?");

class PianiPreparati : public DbProva
{
protected:
    // The document read by its key through the kept statement.
    QString leggi(int identif)
    {
        Lettura l = conn.Leggi(chiave, LetturaPerChiave, { QVariant(qlonglong(identif)) });
        return l.next() ? l.value(1).toString() : QString();
    }

    // How the server would run the kept statement now, its lines one under the other.
    QString piano()
    {
        QSqlQuery nome = conn.Interroga(chiave,
            QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement LIKE "
                           "'%FROM MovPnCassaTes WHERE Identif = %'"));
        if (!nome.next())
            return QStringLiteral("nessuna istruzione tenuta");
        QSqlQuery q = conn.Interroga(
            chiave, QStringLiteral("EXPLAIN EXECUTE \"%1\"(42)").arg(nome.value(0).toString()));
        QStringList righe;
        while (q.next())
            righe << q.value(0).toString();
        return righe.join(u'\n');
    }
};

TEST_P(PianiPreparati, LetturaTenutaSegueLaTabellaCheCresce)
{
    // The table as a ledger emptied and looked at by the server, left alone by its background
    // work: nothing but the connection itself plans the read again.
    esegui(QStringLiteral("ALTER TABLE MovPnCassaTes SET (autovacuum_enabled = false)"));
    esegui(QStringLiteral("ANALYZE MovPnCassaTes"));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(leggi(42), QString());
    const QString prima = piano();
    ASSERT_TRUE(prima.contains(QLatin1String("Seq Scan"))) << prima.toStdString();

    esegui(QStringLiteral(
        "INSERT INTO MovPnCassaTes (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
        "ContoPartita) SELECT g, '', 'F' || g, DATE '2026-01-01', '05', '01', '001' FROM generate_series(1, "
        "20000) g"));
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(leggi(i), QStringLiteral("F%1").arg(i));

    const QString adesso = piano();
    EXPECT_FALSE(adesso.contains(QLatin1String("Seq Scan"))) << adesso.toStdString();
    EXPECT_TRUE(adesso.contains(QLatin1String("Index"))) << adesso.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, PianiPreparati, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace
