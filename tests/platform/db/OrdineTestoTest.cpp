// The order of text on both engines, whatever language the server was set up in: by the
// characters' codes without regard to case, as a file sorts it, in the ORDER BY, in the key
// comparison that reads the rows after one, and in the indexes; a database of the version before
// gets it when it is opened.

#include "platform/db/AggiornaSchema.h"
#include "platform/db/Catalogo.h"
#include "platform/db/Schema.h"
#include "platform/db/TestiSql.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class OrdineTesto : public DbProva
{
protected:
    // Lines of one account, each with its document number, in the order given.
    void righe(const QStringList &numeri)
    {
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg) VALUES (2026, 1, '2026-03-02')"));
        int rigReg = 0;
        for (const QString &n : numeri)
            esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                                  "MastroPartita, ContoPartita, PreDoc, DataDoc, NumDoc) VALUES (2026, 1, "
                                  "%1, '3', '05', '01', '001', 'FT', '2026-03-02', %2)")
                       .arg(++rigReg)
                       .arg(SqlTesto(n)));
    }

    QStringList numeri(const QString &dove)
    {
        QStringList n;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT NumDoc FROM MovPnDett WHERE %1 ORDER BY NumDoc, RigReg").arg(dove));
        while (q.next())
            n << q.value(0).toString();
        return n;
    }

    // The text columns of the company's tables on the server that do not sort by their codes.
    int colonneInAltroOrdine()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                     "current_schema() AND udt_name = 'citext' AND "
                                     "COALESCE(collation_name, '') <> 'C'"))
            .toInt();
    }

    // The plan of the open items' read of an account, in the order of its index.
    QString pianoPartite()
    {
        conn.IniziaTrans(chiave);
        // The few rows of the test would otherwise make a sort the cheaper plan.
        conn.EseguiSql(chiave, QStringLiteral("SET LOCAL enable_sort = off"));
        QString piano;
        {
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral("EXPLAIN SELECT * FROM MovPnDett WHERE TipoPartita = '3' AND GruppoPartita = "
                               "'05' AND MastroPartita = '01' AND ContoPartita = '001' ORDER BY PreDoc NULLS "
                               "FIRST, DataDoc NULLS FIRST, NumDoc NULLS FIRST LIMIT 100"));
            while (q.next())
                piano += q.value(0).toString() + u'\n';
        }
        conn.AnnullaTrans(chiave);
        return piano;
    }
};

// Italian counts blanks and signs for nothing: "10" padded before "2" padded, "FT-2" before
// "FT 3". By their codes a blank comes before a digit, a digit before "-", a small letter as a
// capital.
const QStringList Numeri { QStringLiteral("FT-2"), QStringLiteral("         10"), QStringLiteral("ft 10"),
    QStringLiteral("          2"), QStringLiteral("Ft 3") };
const QStringList InOrdine { QStringLiteral("          2"), QStringLiteral("         10"),
    QStringLiteral("ft 10"), QStringLiteral("Ft 3"), QStringLiteral("FT-2") };

TEST_P(OrdineTesto, PerCodiciSenzaMaiuscoleInOrdineEDopoUnaChiave)
{
    if (suServer()) {
        EXPECT_EQ(colonneInAltroOrdine(), 0);
    }
    righe(Numeri);
    EXPECT_EQ(numeri(QStringLiteral("1 = 1")), InOrdine);
    // The rows after a key are the ones the order puts after it, the key in either case.
    EXPECT_EQ(numeri(QStringLiteral("NumDoc > 'FT 10'")), InOrdine.mid(3));
    EXPECT_EQ(numeri(QStringLiteral("NumDoc < 'ft 3'")), InOrdine.mid(0, 3));
    EXPECT_EQ(valore(QStringLiteral("SELECT MAX(NumDoc) FROM MovPnDett")).toString(), QStringLiteral("FT-2"));
}

// A server database made before sorted its text by the server's language: opened, its text
// columns sort by their codes, and the open items of an account are still read on their index.
TEST_P(OrdineTesto, UnDatabaseDellaVersionePrimaOrdinaPerCodiciAllApertura)
{
    if (suServer())
        for (const char *nome : { "MovPnTes", "MovPnDett" }) {
            const Tabella *t = catalogo().tabella(QString::fromLatin1(nome));
            QStringList modifiche;
            for (const Colonna &c : t->colonne)
                if (c.tipo == TipoCampo::Testo)
                    modifiche
                        << QStringLiteral("ALTER COLUMN %1 TYPE CITEXT COLLATE \"default\"").arg(c.nome);
            esegui(QStringLiteral("ALTER TABLE %1 %2").arg(t->nome, modifiche.join(QStringLiteral(", "))));
        }
    esegui(QStringLiteral("UPDATE %1 SET Versione = 9").arg(Catalogo::TabellaVersione()));
    righe(Numeri);

    PreparaDatabaseEsistente(conn, chiave);

    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    if (suServer()) {
        EXPECT_EQ(colonneInAltroOrdine(), 0);
    }
    EXPECT_EQ(numeri(QStringLiteral("1 = 1")), InOrdine);
    EXPECT_EQ(numeri(QStringLiteral("NumDoc > 'FT 10'")), InOrdine.mid(3));
    if (!suServer())
        return;
    const QString piano = pianoPartite();
    EXPECT_FALSE(piano.contains(QStringLiteral("Sort"))) << piano.toStdString();
    EXPECT_TRUE(piano.contains(QStringLiteral("ix_movpndett_"), Qt::CaseInsensitive)) << piano.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, OrdineTesto, PN_MOTORI_DB);

} // namespace
