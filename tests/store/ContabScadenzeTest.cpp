// What the posting hands to the due-date writer for an entry, on both engines: the amount, the
// VAT, the document total and the sign by causal and lines, the currency, and when no due dates
// are made at all. Also the VAT-regime arithmetic alone.

#include "store/ContabScadenze.h"
#include "store/ContabMovPn.h"

#include "ProvaContab.h"
#include "ProvaStore.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <optional>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

struct Attesa
{
    const char *importo, *imposta, *totale, *segno;
    const char *moneta = "Euro";
    int16_t numDec = 2;
    const char *conto = "101";
    bool insoluto = false;
};

struct CasoScadenze
{
    const char *nome;
    const char *causale;
    const char *pagamento;
    std::vector<Linea> righe;
    std::optional<Attesa> attesa; // nothing: no due dates at all
    const char *moneta = "Euro";
};

const std::vector<Linea> NotaCredito
    = { { "3", "01", "03", "101", "A", "1220" }, { "1", "40", "10", "001", "D", "1000", "22", "220" },
          { "1", "25", "01", "001", "D", "220", nullptr, nullptr, "I" } };

// A purchase whose supplier line is in credit for 1.220,00, with VAT 220,00 on the cost line.
std::vector<Linea> Acquisto(const char *iva = "22")
{
    return { { "2", "02", "01", "201", "A", "1220" }, { "1", "60", "01", "003", "D", "1000", iva, "220" },
        { "1", "25", "02", "001", "D", "220", nullptr, nullptr, "I" } };
}

// A non-EU import: goods of 1.000,00 (VAT 220,00 at customs) from the supplier.
const std::vector<Linea> Importazione = { { "2", "02", "01", "201", "A", "1000" },
    { "1", "60", "01", "002", "D", "1000", "22", "220" },
    { "1", "25", "02", "001", "D", "220", nullptr, nullptr, "I" }, { "1", "45", "01", "001", "A", "220" } };

const CasoScadenze Casi[] = {
    { "VenditaPiu", "FV", "M3F", FatturaVendita(), Attesa { "1220", "220", "1220", "+" } },
    { "NotaDiCreditoMeno", "NC", "M3F", NotaCredito, Attesa { "1220", "220", "1220", "-" } },
    { "AcquistoIntraUe", "FI", "M3F", Acquisto(), Attesa { "1000", "0", "1000", "-", "Euro", 2, "201" } },
    { "ReverseCharge", "RC", "M3F", Acquisto(), Attesa { "1000", "0", "1000", "-", "Euro", 2, "201" } },
    // Reverse charge on the lines of a reverse-charge VAT code only: 220,00 of them here.
    { "ReverseChargeSuiCodici", "RCM", "M3F", Acquisto("RC22"),
        Attesa { "1000", "220", "1000", "-", "Euro", 2, "201" } },
    { "ReverseChargeSuiCodiciAltroCodice", "RCM", "M3F", Acquisto(),
        Attesa { "1220", "220", "1220", "-", "Euro", 2, "201" } },
    { "AcquistoNormale", "FA", "M3F", Acquisto(), Attesa { "1220", "220", "1220", "-", "Euro", 2, "201" } },
    // The chained causal has no counterpart: the goods alone, without VAT.
    { "ImportazioneMerci", "IMP", "M3F", Importazione,
        Attesa { "1000", "0", "1000", "-", "Euro", 2, "201" } },
    // The chained causal is a sales one: the goods are not counted, the VAT is.
    { "ImportazioneConcatenataVendita", "IMV", "M3F", Importazione,
        Attesa { "220", "220", "220", "-", "Euro", 2, "201" } },
    // A chained causal that does not exist: the VAT comes off the supplier's total.
    { "ImportazioneSenzaConcatenata", "IMX", "M3F", Importazione,
        Attesa { "780", "0", "780", "-", "Euro", 2, "201" } },
    { "GirocontoSenzaScadenze", "GC", "M3F", FatturaVendita(), std::nullopt },
    { "SenzaPagamento", "FV", nullptr, FatturaVendita(), std::nullopt },
    { "PagamentoSenzaRate", "FV", "NOS", FatturaVendita(), std::nullopt },
    { "InsolutoDiTipoC", "INS", "M3F",
        { { "3", "01", "03", "101", "D", "1220" }, { "1", "18", "01", "001", "A", "1220" } },
        Attesa { "1220", "0", "1220", "+", "Euro", 2, "101", true } },
    // Line 4 is on the customer of line 1 and counts; line 5 is another customer's and does not.
    { "SecondaRigaStessoCliente", "FV", "M3F",
        { { "3", "01", "03", "101", "D", "1000" }, { "1", "40", "10", "001", "A", "1000", "22", "220" },
            { "1", "25", "01", "001", "A", "220", nullptr, nullptr, "I" },
            { "3", "01", "03", "101", "D", "220" }, { "3", "01", "03", "102", "D", "100" },
            { "1", "40", "10", "001", "A", "100" } },
        Attesa { "1220", "220", "1220", "+" } },
    // A foreign-currency entry: in its own currency with its decimals when the condition allows.
    { "MonetaEstera", "FVE", "M3F",
        { { "3", "01", "03", "101", "D", "1220", nullptr, nullptr, nullptr, "1464" },
            { "1", "40", "10", "001", "A", "1000", "22", "220", nullptr, "1200", "264" },
            { "1", "25", "01", "001", "A", "220", nullptr, nullptr, "I", "264" } },
        Attesa { "1464", "264", "1464", "+", "USD", 3 }, "USD" },
    { "MonetaEsteraScadenzeInMonetaDiConto", "FVE", "M3N",
        { { "3", "01", "03", "101", "D", "1220", nullptr, nullptr, nullptr, "1464" },
            { "1", "40", "10", "001", "A", "1000", "22", "220", nullptr, "1200", "264" },
            { "1", "25", "01", "001", "A", "220", nullptr, nullptr, "I", "264" } },
        Attesa { "1220", "220", "1220", "+" }, "USD" },
};

class Scadenze : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoScadenze>>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        ctx.ggMenuClient = &host;
        // The test is the posting's caller, who holds the entries: the callers' own tests check the lock.
        conn.RichiediTenuta(false);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
    }
    void TearDown() override { Chiudi(); }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

TEST_P(Scadenze, ArgomentiDelloScrittore)
{
    const CasoScadenze &c = std::get<1>(GetParam());
    Registrazione r;
    r.causale = c.causale;
    r.pagamento = c.pagamento;
    r.moneta = c.moneta;
    r.righe = c.righe;
    ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), r);

    ArgContabMovPn arg;
    arg.psFileTes = QStringLiteral("MovPnTes");
    arg.psFileDett = QStringLiteral("MovPnDettApp");
    arg.psFileIva = QStringLiteral("MovPnIvaApp");
    arg.pbCreaScad = true;
    arg.piAnno = 2026;
    arg.plNumRegDa = 7;
    arg.plNumRegA = 7;
    arg.psTipoArc = QStringLiteral("N");
    std::vector<ArgScriviScadenze> scritte;
    ContabMovPn(ctx, messaggi, arg,
        [&](const Contesto &, SinkMessaggi &, ArgScriviScadenze &a) { scritte.push_back(a); });

    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    if (!c.attesa) {
        EXPECT_TRUE(scritte.empty());
        return;
    }
    ASSERT_EQ(scritte.size(), 1u);
    const ArgScriviScadenze &s = scritte[0];
    const Attesa &a = *c.attesa;
    EXPECT_EQ(s.pdImporto, Eur(a.importo));
    EXPECT_EQ(s.pdImposta, Eur(a.imposta));
    EXPECT_EQ(s.pdImportoFatt, Eur(a.totale));
    EXPECT_EQ(s.psSegno, QString::fromLatin1(a.segno));
    EXPECT_EQ(s.psMoneta, QString::fromLatin1(a.moneta));
    EXPECT_EQ(s.piNumDec, a.numDec);
    EXPECT_EQ(s.psContoScad, QString::fromLatin1(a.conto));
    EXPECT_EQ(s.pbInsoluto, a.insoluto);
    EXPECT_EQ(s.pvTipo, QString::fromLatin1(c.righe[0].tipo));
    EXPECT_EQ(s.plNumReg, 7);
}

INSTANTIATE_TEST_SUITE_P(Casi, Scadenze,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(Casi)),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoScadenze>> &info) {
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// --- the VAT-regime arithmetic -------------------------------------------------------------------

struct CasoRegime
{
    const char *nome;
    const char *intraCee, *revCharge, *importNoCee;
    bool concVendita, concSenzaCPartita;
    const char *c, *v, *r, *g, *cliForGestione;
    const char *totale, *imposta, *segno;
};

class RegimeIva : public ::testing::TestWithParam<CasoRegime>
{
};

TEST_P(RegimeIva, ImportiDelleScadenze)
{
    const CasoRegime &k = GetParam();
    CausaleContab causale;
    causale.intraCee = QString::fromLatin1(k.intraCee);
    causale.revCharge = QString::fromLatin1(k.revCharge);
    causale.importNoCee = QString::fromLatin1(k.importNoCee);
    causale.concVendita = k.concVendita;
    causale.concSenzaCPartita = k.concSenzaCPartita;
    const ImportiScadenze i
        = CalcolaImportiScadenze(Eur(k.c), Eur(k.v), Eur(k.r), Eur(k.g), Eur(k.cliForGestione), causale);
    EXPECT_EQ(i.totale, Eur(k.totale));
    EXPECT_EQ(i.imposta, Eur(k.imposta));
    EXPECT_EQ(i.segno, QString::fromLatin1(k.segno));
}

INSTANTIATE_TEST_SUITE_P(Casi, RegimeIva,
    ::testing::Values(CasoRegime { "Ordinario", "", "", "", false, false, "1220", "220", "0", "0", "1220",
                          "1220", "220", "+" },
        CasoRegime { "TotaleZeroEPiu", "", "", "", false, false, "0", "0", "0", "0", "0", "0", "0", "+" },
        CasoRegime { "IntraSegniOpposti", "s", "", "", false, false, "-1220", "220", "0", "0", "-1220",
            "1000", "0", "-" },
        CasoRegime { "IntraStessoSegno", "S", "", "", false, false, "-1220", "-220", "0", "0", "-1220",
            "1000", "0", "-" },
        CasoRegime { "ReverseChargeSegniOpposti", "", "S", "", false, false, "-1220", "220", "0", "0",
            "-1220", "1000", "0", "-" },
        CasoRegime { "MistoSegniOpposti", "", "m", "", false, false, "-1220", "220", "100", "0", "-1220",
            "1120", "220", "-" },
        CasoRegime { "MistoStessoSegno", "", "M", "", false, false, "1220", "220", "100", "0", "1220", "1120",
            "220", "+" },
        CasoRegime { "ImportazioneVenditaSegniOpposti", "", "", "S", true, false, "-1000", "220", "0",
            "-1000", "-1000", "1220", "220", "-" },
        CasoRegime { "ImportazioneVenditaStessoSegno", "", "", "S", true, false, "1000", "220", "0", "1000",
            "1000", "1220", "220", "+" },
        CasoRegime { "ImportazioneSoloMerci", "", "", "S", false, true, "-1000", "220", "0", "-1000", "-1000",
            "1000", "0", "-" },
        CasoRegime { "ImportazioneSenzaConcatenata", "", "", "S", false, false, "-1000", "220", "0", "-1000",
            "-1000", "780", "0", "-" },
        // The sign follows the management total even when the entry's currency says otherwise.
        CasoRegime {
            "SegnoDallaMonetaDiConto", "", "", "", false, false, "5", "0", "0", "0", "-1", "-5", "0", "-" }),
    [](const ::testing::TestParamInfo<CasoRegime> &info) { return std::string(info.param.nome); });

} // namespace
