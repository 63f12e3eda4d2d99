// The demo company's year recorded through the journal's windows, on both engines.

#include "annodemo/AnnoDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "platform/util/ErroreVb.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"
#include "support/StatoProgramma.h"

#include <QDate>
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

    StatoProgramma stato;
    std::unique_ptr<DatabaseProva> db;
    std::unique_ptr<PostazioneDemo> postazione;
};

TEST_P(AnnoDemoRegistrato, OgniPassoRegistraLaSuaRegistrazione)
{
    // The registrations the program writes by itself, under a chained causal or as transfers of
    // VAT on a cash basis, are no step's.
    QString giroIva;
    for (const auto &[nome, valore] : ParametriDittaDemo(postazione->anno))
        if (nome == u"CauCon.CauGirIva")
            giroIva = valore;
    const QString delleFasi
        = QStringLiteral("FROM MovPnTes WHERE Causale NOT IN (SELECT CausConcatenata FROM Causali WHERE "
                         "CausConcatenata IS NOT NULL) AND Causale <> '%1'")
              .arg(giroIva);
    const int prima = conta(delleFasi);
    int registrati = 0;
    try {
        registrati = RegistraAnnoDemo(*postazione);
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    EXPECT_GT(registrati, 0);
    EXPECT_EQ(conta(delleFasi), prima + registrati);
    for (const char *tabella : { "MovPnDettApp", "MovPnIvaApp", "LockGest", "ScadPnApp" })
        EXPECT_EQ(conta(QStringLiteral("FROM %1").arg(QLatin1String(tabella))), 0) << tabella;
}

INSTANTIATE_TEST_SUITE_P(Motori, AnnoDemoRegistrato,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
