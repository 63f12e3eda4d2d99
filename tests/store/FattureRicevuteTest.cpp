// The received e-invoice link: who gets the list of invoices waiting when the journal opens, and
// the invoice marked not posted when the last entry made from it is deleted.

#include "store/FattureRicevute.h"

#include "contesto/Contesto.h"
#include "store/Archivi.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"

#include <QSqlQuery>

using namespace pn;
using namespace pn::test;

namespace {

// --- who is named by "VerFattPassPN" ------------------------------------------------------------

struct CasoLista
{
    const char *nome;
    const char *lista;
    const char *login;
    const char *gruppo;
    const char *terminale;
    bool atteso;
};

class ListaFattPass : public ::testing::TestWithParam<CasoLista>
{
};

TEST_P(ListaFattPass, VociIntere)
{
    const CasoLista &c = GetParam();
    EXPECT_EQ(VerFattPassPN(QString::fromLatin1(c.lista), QString::fromLatin1(c.login),
                  QString::fromLatin1(c.gruppo), QString::fromLatin1(c.terminale)),
        c.atteso);
}

const CasoLista CasiLista[] = {
    { "NonImpostata", "", "mario", "AMMIN", "PC2", false },
    { "Tutti", "Tutti", "", "", "", true },
    { "TuttiInOgniCaso", "tUTTI", "mario", "", "PC9", true },
    { "PostazioneSenzaPuntoEVirgolaFinale", "T-PC1;PC2", "mario", "", "PC2", true },
    { "PostazionePrima", "t-pc1;pc2;", "", "", "Pc1", true },
    { "PostazioneNonElencata", "T-PC1;PC2", "mario", "", "PC3", false },
    // Regression: a workstation whose name was the end of a listed one matched ("C2" in "PC2").
    { "PostazioneFineDiUnAltroNome", "T-PC1;PC2", "", "", "C2", false },
    { "PostazioneSenzaNome", "T-PC1;;", "", "", "", false },
    { "ListaDiPostazioniNonGuardaIlLogin", "T-mario;", "mario", "", "PC1", false },
    { "Login", "luigi;mario;", "MARIO", "", "PC1", true },
    // Regression: a login that was the end of a listed one matched ("ann" in "joann").
    { "LoginFineDiUnAltroNome", "joann;", "ann", "", "PC1", false },
    { "LoginInizioDiUnAltroNome", "annalisa;", "ann", "", "PC1", false },
    { "Gruppo", "G^AMMIN", "mario", "ammin", "PC1", true },
    { "GruppoFineDiUnAltroGruppo", "G^AMMIN;", "mario", "MIN", "PC1", false },
    { "LoginElencatoQualunqueGruppo", "mario;G^AMMIN;", "mario", "VENDITE", "PC1", true },
    { "GruppoNonEUnLogin", "AMMIN;", "mario", "AMMIN", "PC1", false },
    { "LoginEGruppoVuotiMai", "G^;;", "", "", "PC1", false },
};

INSTANTIATE_TEST_SUITE_P(Casi, ListaFattPass, ::testing::ValuesIn(CasiLista),
    [](const ::testing::TestParamInfo<CasoLista> &info) { return std::string(info.param.nome); });

// --- the request to the host --------------------------------------------------------------------

TEST(ContrFattPass, ChiedeLeFattureInAttesaSoloAChiENominato)
{
    MenuHostMemoria host;
    host.ImpostaTerminale(QStringLiteral("PC2"));
    host.ImpostaParametro(QStringLiteral("Login"), QStringLiteral("mario"));
    host.ImpostaParametro(QStringLiteral("Gruppo"), QStringLiteral("AMMIN"));
    Contesto ctx;
    ctx.ggMenuClient = &host;

    // Not set: nobody is asked for.
    EXPECT_FALSE(ContrFattPass(ctx));
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 0);

    host.ImpostaPersonal(QStringLiteral("Menu"), QStringLiteral("VerFattPassPN"), QStringLiteral("T-C2;"));
    EXPECT_FALSE(ContrFattPass(ctx));
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 0);
    EXPECT_TRUE(ctx.gsLanciaKeyPrim.isEmpty());

    host.ImpostaPersonal(
        QStringLiteral("Menu"), QStringLiteral("VerFattPassPN"), QStringLiteral("luigi;G^AMMIN"));
    EXPECT_TRUE(ContrFattPass(ctx));
    EXPECT_EQ(ctx.gsLanciaKeyPrim, u"FatEl");
    EXPECT_EQ(ctx.gsLanciaKeySec, u"Appo");
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("LanciaComando")),
        QVariantList({ QStringLiteral("Tutti"), QStringLiteral("FEAttesa-PN") }));
}

// --- the invoice released by a delete -----------------------------------------------------------

struct CasoRilascio
{
    const char *nome;
    const char *archivio; // of the entry being deleted, number 7
    int32_t xmlNumRif;
    // Other headers referring to the invoice: "archive:number".
    std::vector<const char *> altri;
    bool fattura; // the invoice has its row
    const char *atteso; // `Contabilizzato` afterwards; empty: no row
};

using CasoRilascioDb = std::tuple<MotoreProva, CasoRilascio>;

class RilascioFattura : public ::testing::TestWithParam<CasoRilascioDb>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Chiudi(); }

    void testata(const QString &archivio, int32_t numReg, int32_t rif)
    {
        esegui(QStringLiteral(
            "INSERT INTO %1 (Anno, NumReg, DataReg, Causale, XmlAnno, XmlNumRif) VALUES (2026, %2, "
            "'2026-03-10', 'FA', 2026, %3)")
                   .arg(ArchivioDi(archivio)->testata)
                   .arg(numReg)
                   .arg(rif));
    }
};

TEST_P(RilascioFattura, SoloQuandoNessunAltroVIRiferisce)
{
    const CasoRilascio &c = std::get<1>(GetParam());
    const QString archivio = QString::fromLatin1(c.archivio);
    testata(archivio, 7, c.xmlNumRif);
    for (const char *a : c.altri) {
        const QStringList p = QString::fromLatin1(a).split(u':');
        testata(p.value(0), p.value(1).toInt(), c.xmlNumRif);
    }
    if (c.fattura)
        esegui(QStringLiteral(
            "INSERT INTO FatXmlTest (XmlAnno, XmlNumRif, Contabilizzato) VALUES (2026, %1, 'S')")
                   .arg(c.xmlNumRif));
    InUnitaDiLavoro(conn, chiave,
        [&] { DecontFatPas(ctx, archivio, 2026, 7, QStringLiteral("2026"), QString::number(c.xmlNumRif)); });
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT Contabilizzato FROM FatXmlTest"));
    EXPECT_EQ(q.next() ? q.value(0).toString().trimmed() : QString(), QString::fromLatin1(c.atteso));
}

const CasoRilascio CasiRilascio[] = {
    { "SoloQuestaDelGiornale", "N", 5, {}, true, "N" },
    { "UnAltraDelGiornale", "N", 5, { "N:8" }, true, "S" },
    // Regression: an entry of another archive deleted while one journal entry referred to the
    // invoice marked it not posted.
    { "ExtracontabileConUnaDelGiornale", "F", 5, { "N:8" }, true, "S" },
    { "ExtracontabileConLoStessoNumeroNelGiornale", "F", 5, { "N:7" }, true, "S" },
    { "GiornaleConUnaDAppoggio", "N", 5, { "A:3" }, true, "S" },
    { "SoloQuestaDAppoggio", "A", 5, {}, true, "N" },
    // Regression: a reference number above 32767 refused the delete.
    { "RiferimentoOltre32767", "N", 40000, {}, true, "N" },
    { "FatturaSenzaRiga", "N", 5, {}, false, "" },
};

std::string NomeRilascio(const ::testing::TestParamInfo<CasoRilascioDb> &info)
{
    return std::string(std::get<1>(info.param).nome)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

INSTANTIATE_TEST_SUITE_P(Casi, RilascioFattura,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRilascio)),
    NomeRilascio);

} // namespace
