// The demo company's year recorded through the journal's windows, on both engines.

#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "platform/util/ErroreVb.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"
#include "support/StatoProgramma.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

class AnnoDemoRegistrato : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        db = std::make_unique<DatabaseProva>(GetParam());
        RiempiDittaDemo(db->nome());
        postazione = std::make_unique<PostazioneDemo>(db->nome(), QDate::currentDate().year());
    }
    void TearDown() override
    {
        postazione.reset();
        db.reset();
    }

    int conta(const QString &sql)
    {
        return postazione->Valore(QStringLiteral("SELECT COUNT(*) ") + sql).toInt();
    }

    // Every row of every table as text, sorted. The progressives count by their amounts: a row of
    // an account that no entry moves any more is as good as none, and its date of last update
    // moves with every posting.
    QStringList istantanea()
    {
        QStringList righe;
        QStringList tabelle = postazione->conn.database(postazione->chiave).tables();
        tabelle.sort(Qt::CaseInsensitive);
        for (const QString &t : tabelle) {
            const bool progressivi = t.compare(QStringLiteral("PdcProg"), Qt::CaseInsensitive) == 0;
            QSqlQuery q = postazione->conn.Interroga(postazione->chiave,
                progressivi ? QStringLiteral(
                    "SELECT Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, SaldoIniziale, "
                    "ProgrDare, ProgrAvere FROM PdcProg WHERE COALESCE(SaldoIniziale, 0) <> 0 OR "
                    "COALESCE(ProgrDare, 0) <> 0 OR COALESCE(ProgrAvere, 0) <> 0")
                            : QStringLiteral("SELECT * FROM %1").arg(t));
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.record().count(); ++i)
                    campi << q.value(i).toString();
                righe << t.toLower() + u':' + campi.join(u'|');
            }
        }
        righe.sort();
        return righe;
    }

    StatoProgramma stato;
    std::unique_ptr<DatabaseProva> db;
    std::unique_ptr<PostazioneDemo> postazione;
};

TEST_P(AnnoDemoRegistrato, OgniPassoRegistraLaSuaRegistrazione)
{
    const int prima = conta(QStringLiteral("FROM MovPnTes"));
    int registrate = 0;
    try {
        registrate = RegistraAnnoDemo(*postazione);
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("FROM MovPnTes")), prima + registrate);
    for (const char *tabella : { "MovPnDettApp", "MovPnIvaApp", "LockGest", "ScadPnApp" })
        EXPECT_EQ(conta(QStringLiteral("FROM %1").arg(QLatin1String(tabella))), 0) << tabella;
    // Every collection and payment paid due dates of its documents.
    EXPECT_EQ(conta(QStringLiteral("FROM MovPnTes T WHERE Causale IN ('INC', 'PAG') AND NOT EXISTS (SELECT 1 "
                                   "FROM Scadenze S WHERE S.AnnoPag = T.Anno AND S.NumRegPag = T.NumReg)")),
        0);
}

TEST_P(AnnoDemoRegistrato, CancellatoAllIndietroLasciaLaDittaComeEra)
{
    const QStringList prima = istantanea();
    const int anno = postazione->anno;
    const int ultimaPrima
        = postazione->Valore(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno))
              .toInt();
    try {
        RegistraAnnoDemo(*postazione);
        OperatoreDemo operatore(*postazione);
        // The newest first; a companion registration goes with the purchase it belongs to.
        for (;;) {
            const int ultima
                = postazione
                      ->Valore(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno))
                      .toInt();
            if (ultima <= ultimaPrima)
                break;
            operatore.Cancella(anno, ultima);
        }
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    const QStringList dopo = istantanea();
    QStringList diverse;
    for (const QString &r : dopo)
        if (!prima.contains(r))
            diverse << QStringLiteral("+ ") + r;
    for (const QString &r : prima)
        if (!dopo.contains(r))
            diverse << QStringLiteral("- ") + r;
    EXPECT_TRUE(diverse.isEmpty()) << diverse.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, AnnoDemoRegistrato,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
