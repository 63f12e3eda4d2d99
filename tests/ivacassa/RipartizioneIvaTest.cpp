// The apportioning of a collection over the VAT codes of its cash-basis document on both engines:
// the shares, the remainder, the settling collection, the sign, the year-end rows, the transfer
// registrations, the progressives of each kind, the settlement period and what was split before.

#include "ivacassa/RipartizioneIva.h"

#include "ProvaIvaCassa.h"
#include "platform/db/Transazioni.h"
#include "support/TestiProva.h"

#include <map>
#include <tuple>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

// Builds names such as "UnCodice22_Sqlite". The framework accepts letters, digits and underscores
// and wants each name once per suite, so a case's nome must be unique and free of spaces.
template<typename Caso>
std::string NomeCaso(const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info)
{
    return std::string(std::get<1>(info.param).nome)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

// One VAT code of the document's detail, or one row split before (code, taxable, tax).
struct Dett
{
    // Amounts are text placed straight into the SQL, so they need a decimal point. The two
    // variation amounts are used by ScriviDettaglio; ScriviRipartito ignores them.
    const char *iva;
    const char *imponibile;
    const char *imposta;
    const char *imponibileVar = "0";
    const char *impostaVar = "0";
};

// Kept apart from the parameterised test class, so that suites with different parameter types can
// share the same database set-up and helpers.
class ProvaRipart : public DbProvaCaso, public DittaIvaCassa
{
protected:
    // False means no database could be opened; the suites then skip instead of failing.
    bool Avvia(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        Prepara(conn, chiave, ctx);
        host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        return true;
    }

    void ScriviDettaglio(const std::vector<Dett> &righe)
    {
        for (const Dett &d : righe)
            Esegui(QStringLiteral(
                "INSERT INTO MovPnCassaDet (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                "Imposta, ImponibileVar, ImpostaVar) VALUES (1, '%1', 2026, 5, 1, %2, %3, %4, %5)")
                       .arg(T(d.iva), T(d.imponibile), T(d.imposta), T(d.imponibileVar), T(d.impostaVar)));
    }

    // Rows split by an earlier collection, 2026/19 line 1.
    void ScriviRipartito(const std::vector<Dett> &righe)
    {
        // Number 19 keeps these rows apart from the collection under test, which is number 20, so
        // the check can filter them out. Two entries of one code become two rows.
        for (const Dett &d : righe)
            Esegui(QStringLiteral(
                "INSERT INTO MovPnCassaIncDet (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, "
                "RigReg, Imponibile, Imposta, PassatoAnno) VALUES (1, '%1', 2026, 2, 2026, 19, 1, "
                "%2, %3, 'N')")
                       .arg(T(d.iva), T(d.imponibile), T(d.imposta)));
    }

    // Side and amount of line 1 of a journal registration, "" when there is none.
    QString Giro(int16_t anno, int32_t numReg)
    {
        if (anno == -1)
            return {};
        return Righe(
            QStringLiteral("SELECT DareAvere, Importo FROM MovPnDett WHERE Anno = %1 AND NumReg = %2 "
                           "AND RigReg = 1")
                .arg(anno)
                .arg(numReg))
            .value(0, QStringLiteral("mancante"));
    }

    // After the key come three pairs of taxable and tax: all collections, those within the
    // document's year, and those booked at expiry. The whole table is read, so an unexpected row
    // also fails the comparison.
    QStringList Progressivi()
    {
        return Righe(QStringLiteral(
            "SELECT Anno, Iva, TipoReg, Pref, Periodo, ImponibIvaCassaIncPag, ImpostaIvaCassaIncPag, "
            "ImponibIvaCassaIncPagAnno, ImpostaIvaCassaIncPagAnno, ImponibIvaCassaIncPagScad, "
            "ImpostaIvaCassaIncPagScad FROM IvaProg ORDER BY Anno, Iva, Periodo"));
    }

    QString errori;
};

// --- the apportioning table --------------------------------------------------------------------

struct CasoRip
{
    const char *nome;
    // The base of the proportion, which may exceed what the codes add up to. In
    // QuotaFuoriDaiCodici 550 is collected of 1100 while the code is worth 1000: its share is 550
    // * 1000 / 1100 = 500, split into 409.84 and 90.16.
    const char *impTotale;
    // Null means no variation. With -61 on 122 the document is worth 61, so collecting 30.5 is
    // half of it: half of the current 50 and 11, that is 25 and 5.5.
    const char *impNotaVar;
    // With several codes each takes its rounded proportion and the last takes what remains.
    // Collecting 100 of 232, code 10 gets 100 * 110 / 232 = 47.41, split into 43.1 and 4.31; code
    // 22 gets 100 - 47.41 = 52.59, split into 43.11 and 9.48.
    std::vector<Dett> dettaglio;
    std::vector<Dett> ripartito; // split before this collection
    const char *importo;
    const char *dareAvere; // the document's main side is "D": collections are on "A"
    // Must agree with the rows in ripartito, because nothing here derives one from the other: in
    // IncassoCheSalda 43.1 + 4.31 + 43.11 + 9.48 = 100. It may exceed the document's total: in
    // StornoDiIncassoOltreIlTotale 1200 - 300 leaves 900 collected against 1000 split, so the
    // reversal takes back 100, or 81.97 and 18.03.
    const char *incassatoPrec = "0";
    // A settling collection takes the rest of every code instead of a proportion: 100 - 43.1 =
    // 56.9 and 10 - 4.31 = 5.69. Rounding differences of earlier collections are absorbed here.
    bool saldato = false;
    // Asks for what is left after this collection to be booked too, as rows marked S. In
    // OltreLaScadenza 61 of 122 gives 50 and 11 in 2026, and the other 50 and 11 go to period 1 of
    // 2027.
    bool oltreScadenza = false;
    // No collection is split, just the remainder is booked: code 10 has 100 - 40 = 60 and 10 - 4 =
    // 6 left, code 22 has 50 and 11.
    bool soloFineAnno = false;
    // The year the collection is settled in. With 2027 on a 2026 document the general pair of the
    // progressives moves and the in-year pair stays at zero.
    int16_t annoPer = 2026;
    // rows written: code, year, period, registration year, number, line, taxable, tax, year-end
    std::vector<const char *> righe;
    // One registration carries the tax of all codes together, 4.31 + 9.48 = 13.79 in
    // DueCodiciRestoAllUltimo. A negative share changes the side and keeps the amount positive,
    // giving "A|11". Zero tax writes no registration.
    const char *giro = ""; // line 1 of the share's transfer registration; "" none
    const char *giroFine = ""; // line 1 of the remainder's; "" none
    // An empty list means not checked, not that no progressive is expected.
    std::vector<const char *> progressivi = {}; // checked when given
};

// Within a share taxable and tax add up to the share after rounding, as with 409.84 and 90.16 for
// 500. Expected rows are in the order of the checking query: collection rows (N) before year-end
// rows (S), then by code. A code with no amount still gets its zero row and progressive, whereas a
// document without detail gets no rows. The lower-case "a" in DueCodiciRestoAllUltimo checks that
// the side is read without regard to case.
const CasoRip CasiRip[] = {
    { .nome = "UnCodice22",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" } },
        .ripartito = {},
        .importo = "122",
        .dareAvere = "A",
        .righe = { "22|2026|3|2026|20|1|100|22|N" },
        .giro = "D|22",
        .progressivi = { "2026|22|V|V|3|100|22|100|22|0|0" } },
    { .nome = "QuotaFuoriDaiCodici",
        .impTotale = "1100",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "819.67", "180.33" } },
        .ripartito = {},
        .importo = "550",
        .dareAvere = "A",
        .righe = { "22|2026|3|2026|20|1|409.84|90.16|N" },
        .giro = "D|90.16" },
    { .nome = "DueCodiciRestoAllUltimo",
        .impTotale = "232",
        .impNotaVar = nullptr,
        .dettaglio = { { "10", "100", "10" }, { "22", "100", "22" } },
        .ripartito = {},
        .importo = "100",
        .dareAvere = "a",
        .righe = { "10|2026|3|2026|20|1|43.1|4.31|N", "22|2026|3|2026|20|1|43.11|9.48|N" },
        .giro = "D|13.79" },
    { .nome = "IncassoCheSalda",
        .impTotale = "232",
        .impNotaVar = nullptr,
        .dettaglio = { { "10", "100", "10" }, { "22", "100", "22" } },
        .ripartito = { { "10", "43.1", "4.31" }, { "22", "43.11", "9.48" } },
        .importo = "132",
        .dareAvere = "A",
        .incassatoPrec = "100",
        .saldato = true,
        .righe = { "10|2026|3|2026|20|1|56.9|5.69|N", "22|2026|3|2026|20|1|56.89|12.52|N" },
        .giro = "D|18.21" },
    // Two collections before took of one code, none of the other: what each took is added up by
    // code, and the settling collection takes what is left of each.
    { .nome = "DueIncassiPrimaSuUnCodice",
        .impTotale = "232",
        .impNotaVar = nullptr,
        .dettaglio = { { "10", "100", "10" }, { "22", "100", "22" } },
        .ripartito = { { "22", "20", "4.4" }, { "22", "23.11", "5.08" } },
        .importo = "179.41",
        .dareAvere = "A",
        .incassatoPrec = "52.59",
        .saldato = true,
        .righe = { "10|2026|3|2026|20|1|100|10|N", "22|2026|3|2026|20|1|56.89|12.52|N" },
        .giro = "D|22.52" },
    // Earlier rounding left the code over-split: the settling collection takes exactly the rest.
    { .nome = "SaldoDopoArrotondamenti",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" } },
        .ripartito = { { "22", "100.01", "21.98" } },
        .importo = "0.01",
        .dareAvere = "A",
        .incassatoPrec = "121.99",
        .saldato = true,
        .righe = { "22|2026|3|2026|20|1|-0.01|0.02|N" },
        .giro = "D|0.02" },
    { .nome = "IncassoSulLatoPrincipale",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" } },
        .ripartito = {},
        .importo = "61",
        .dareAvere = "D",
        .righe = { "22|2026|3|2026|20|1|-50|-11|N" },
        .giro = "A|11" },
    { .nome = "QuotaZeroScriveRigaEProgressivo",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" }, { "ES", "0", "0" } },
        .ripartito = {},
        .importo = "61",
        .dareAvere = "A",
        .righe = { "22|2026|3|2026|20|1|50|11|N", "ES|2026|3|2026|20|1|0|0|N" },
        .giro = "D|11",
        .progressivi = { "2026|22|V|V|3|50|11|50|11|0|0", "2026|ES|V|V|3|0|0|0|0|0|0" } },
    { .nome = "ImpostaZeroNessunGiro",
        .impTotale = "100",
        .impNotaVar = nullptr,
        .dettaglio = { { "ES", "100", "0" } },
        .ripartito = {},
        .importo = "40",
        .dareAvere = "A",
        .righe = { "ES|2026|3|2026|20|1|40|0|N" } },
    // A document whose total is zero has nothing to share out: the split of several codes used to
    // divide by that zero total and end the whole pass.
    { .nome = "TotaleZeroPiuCodici",
        .impTotale = "0",
        .impNotaVar = nullptr,
        .dettaglio = { { "10", "0", "0" }, { "22", "0", "0" } },
        .ripartito = {},
        .importo = "50",
        .dareAvere = "A",
        .righe = { "10|2026|3|2026|20|1|0|0|N", "22|2026|3|2026|20|1|40.98|9.02|N" },
        .giro = "D|9.02" },
    { .nome = "NotaDiVariazione",
        .impTotale = "122",
        .impNotaVar = "-61",
        .dettaglio = { { "22", "100", "22", "-50", "-11" } },
        .ripartito = {},
        .importo = "30.5",
        .dareAvere = "A",
        .righe = { "22|2026|3|2026|20|1|25|5.5|N" },
        .giro = "D|5.5" },
    { .nome = "IncassoInAltroAnno",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" } },
        .ripartito = {},
        .importo = "61",
        .dareAvere = "A",
        .annoPer = 2027,
        .righe = { "22|2027|3|2026|20|1|50|11|N" },
        .giro = "D|11",
        .progressivi = { "2027|22|V|V|3|50|11|0|0|0|0" } },
    { .nome = "OltreLaScadenza",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" } },
        .ripartito = {},
        .importo = "61",
        .dareAvere = "A",
        .oltreScadenza = true,
        .righe = { "22|2026|3|2026|20|1|50|11|N", "22|2027|1|2026|5|0|50|11|S" },
        .giro = "D|11",
        .giroFine = "D|11",
        .progressivi = { "2026|22|V|V|3|50|11|50|11|0|0", "2027|22|V|V|1|50|11|0|0|50|11" } },
    { .nome = "SoloFineAnno",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "10", "100", "10" }, { "22", "100", "22" } },
        .ripartito = { { "10", "40", "4" }, { "22", "50", "11" } },
        .importo = "0",
        .dareAvere = "",
        .oltreScadenza = true,
        .soloFineAnno = true,
        .righe = { "10|2027|1|2026|5|0|60|6|S", "22|2027|1|2026|5|0|50|11|S" },
        .giroFine = "D|17",
        .progressivi = { "2027|10|V|V|1|60|6|0|0|60|6", "2027|22|V|V|1|50|11|0|0|50|11" } },
    // Total 1.000, collected 1.200 of which 1.000 split: a reversal of 300 brings the split down to
    // the 900 now collected.
    { .nome = "StornoDiIncassoOltreIlTotale",
        .impTotale = "1000",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "819.67", "180.33" } },
        .ripartito = { { "22", "819.67", "180.33" } },
        .importo = "300",
        .dareAvere = "D",
        .incassatoPrec = "1200",
        .righe = { "22|2026|3|2026|20|1|-81.97|-18.03|N" },
        .giro = "A|18.03" },
    // A collection measured beyond what is left of the document (a payment at another rate than
    // the invoice's) transfers no more than the code's tax, and one after an earlier over-split
    // transfers nothing.
    { .nome = "MaiOltreLaParteRimasta",
        .impTotale = "1220",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "1000", "220" } },
        .ripartito = {},
        .importo = "1250",
        .dareAvere = "A",
        .righe = { "22|2026|3|2026|20|1|1000|220|N" },
        .giro = "D|220" },
    { .nome = "MaiSottoZero",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = { { "22", "100", "22" } },
        .ripartito = { { "22", "105", "23" } },
        .importo = "10",
        .dareAvere = "A",
        .righe = { "22|2026|3|2026|20|1|0|0|N" } },
    { .nome = "SenzaDettaglio",
        .impTotale = "122",
        .impNotaVar = nullptr,
        .dettaglio = {},
        .ripartito = {},
        .importo = "61",
        .dareAvere = "A",
        .oltreScadenza = true,
        .righe = {} },
};

class RipartizioneIncasso : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRip>>,
                            public ProvaRipart
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running on a closed connection.
        if (!Avvia(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    // TearDown also runs after a skipped SetUp, so Chiudi is reached even when Avvia opened
    // nothing.
    void TearDown() override { Chiudi(); }
};

TEST_P(RipartizioneIncasso, QuoteRigheEGiri)
{
    const CasoRip &c = std::get<1>(GetParam());
    DocumentoCassa d;
    d.impTotale = c.impTotale;
    d.impNotaVar = c.impNotaVar;
    ScriviDocumento(d);
    ScriviDettaglio(c.dettaglio);
    ScriviRipartito(c.ripartito);
    // Opened after the document, its detail and the earlier rows are stored, so the split starts
    // from the complete situation.
    const QString rec = ApriDocumento();

    ArgRipartIvaIncasso arg;
    // A year-end-only call has no collection behind it: year and period are 0, and the
    // registration and account fields stay at their defaults.
    arg.piAnnoPer = c.soloFineAnno ? 0 : c.annoPer;
    arg.piPeriodo = c.soloFineAnno ? 0 : 3;
    arg.pbOltreScadenza = c.oltreScadenza;
    arg.pbSoloFineAnno = c.soloFineAnno;
    arg.pbSaldato = c.saldato;
    if (!c.soloFineAnno) {
        arg.piAnnoReg = 2026;
        arg.plNumReg = 20;
        arg.plRigReg = 1;
        arg.psGruppo = QStringLiteral("01");
        arg.psMastro = QStringLiteral("03");
        arg.psConto = QStringLiteral("101");
        arg.ptDataIncasso = QDate(2026, 3, 10);
        // Stays "A" in every collection case while psDareAvere varies, so a case with "D" is a
        // movement on the opposite side and comes out negative.
        arg.psSegnoIncasso = QStringLiteral("A");
    } else {
        // A date far beyond the expiry. The year-end rows are still expected in period 1 of 2027,
        // which follows from ptDataScadenza.
        arg.ptDataIncasso = QDate(2999, 1, 1);
    }
    // No case expects year 7, so a value the split failed to set would make Giro look up a
    // registration that does not exist and answer "mancante".
    arg.piAnnoMovIva = 7; // outputs are set on entry
    arg.piAnnoMovIvaFine = 7;
    arg.ptDataScadenza = QDate(2027, 1, 15);
    arg.pdImporto = Eur(c.importo);
    arg.psDareAvere = T(c.dareAvere);
    arg.pdIncassatoPrec = Eur(c.incassatoPrec);

    // A new context for each case: nothing read for one case can serve another.
    ContestoRipartIva corsa = ContestoRipartIva::Per(0);
    // The split works inside the caller's transaction. A failed ASSERT leaves the test before
    // conferma, so the checks below run on committed rows.
    Transazione t(conn, chiave);
    ASSERT_TRUE(RipartIvaIncasso(ctx, messaggi, corsa, errori, recDat, rec, arg));
    t.conferma();

    EXPECT_EQ(errori, QString());
    QStringList attese;
    for (const char *r : c.righe)
        attese << T(r);
    // The rows seeded by ScriviRipartito are filtered out by their number, leaving what this call
    // wrote.
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT Iva, AnnoPer, Periodo, AnnoReg, NumReg, RigReg, Imponibile, Imposta, "
                  "PassatoAnno FROM MovPnCassaIncDet WHERE NumReg <> 19 ORDER BY PassatoAnno, Iva")),
        attese);
    EXPECT_EQ(Giro(arg.piAnnoMovIva, arg.plNumRegMovIva), T(c.giro));
    EXPECT_EQ(Giro(arg.piAnnoMovIvaFine, arg.plNumRegMovIvaFine), T(c.giroFine));
    // Fixes the value itself: a caller recognises a missing remainder registration by -1.
    if (!*c.giroFine) {
        EXPECT_EQ(arg.piAnnoMovIvaFine, -1);
    }
    // The share and the remainder need two separate headers. Comparing the lines alone would not
    // notice both results pointing to the same registration when the amounts are equal, as in
    // OltreLaScadenza.
    if (*c.giroFine && *c.giro) {
        EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale = 'GI'")), 2);
    }
    // MovPnDettApp must be empty again once the registrations are written, also when none was
    // needed.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    if (!c.progressivi.empty()) {
        QStringList prog;
        for (const char *r : c.progressivi)
            prog << T(r);
        EXPECT_EQ(Progressivi(), prog);
    }
    // After a settling collection or a year-end booking every code's rows add up to its current
    // taxable and tax.
    if (c.saldato || c.oltreScadenza) {
        // Lists the codes whose rows do not add up, so an empty list is the good result; for
        // IncassoCheSalda 43.1 + 56.9 = 100. Rounding to four decimals hides binary residue of the
        // sums. A code with no rows at all has a null sum and is not listed here; the row
        // comparison above covers that.
        EXPECT_EQ(
            Righe(QStringLiteral(
                "SELECT D.Iva FROM MovPnCassaDet D WHERE D.Identif = 1 AND (ROUND((SELECT SUM(R.Imponibile) "
                "FROM MovPnCassaIncDet R WHERE R.Identif = 1 AND R.Iva = D.Iva), 4) <> ROUND(D.Imponibile + "
                "D.ImponibileVar, 4) OR ROUND((SELECT SUM(R.Imposta) FROM MovPnCassaIncDet R WHERE R.Identif "
                "= 1 AND R.Iva = D.Iva), 4) <> ROUND(D.Imposta + D.ImpostaVar, 4))")),
            QStringList());
    }
}

// Every case runs on both engines; NomeCaso puts the engine at the end of the name.
INSTANTIATE_TEST_SUITE_P(Motori, RipartizioneIncasso,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRip)),
    NomeCaso<CasoRip>);

// --- a row the database does not write ---------------------------------------------------------

class RigaNonScritta : public ::testing::TestWithParam<MotoreProva>, public ProvaRipart
{
protected:
    void SetUp() override
    {
        if (!Avvia(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

// The database drops the rows of one code silently (as a refused insert does): the collection
// fails with its message, writes no transfer registration and leaves nothing of the split.
TEST_P(RigaNonScritta, IncassoEFineAnnoFalliscono)
{
    // RAISE(IGNORE) abandons the insert without an error, so the statement succeeds with no row
    // written and only the affected-row count reveals it.
    if (GetParam() == MotoreProva::Sqlite)
        Esegui(QStringLiteral(
            "CREATE TRIGGER Scarta BEFORE INSERT ON MovPnCassaIncDet WHEN NEW.Iva = 'ES' BEGIN "
            "SELECT RAISE(IGNORE); END"));
    else {
        // In PostgreSQL the same effect needs a function: a BEFORE row trigger that returns NULL
        // drops the row silently.
        Esegui(QStringLiteral(
            "CREATE FUNCTION scarta() RETURNS trigger AS $$ BEGIN IF NEW.Iva = 'ES' THEN RETURN "
            "NULL; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        Esegui(QStringLiteral("CREATE TRIGGER Scarta BEFORE INSERT ON MovPnCassaIncDet FOR EACH ROW EXECUTE "
                              "FUNCTION scarta()"));
    }
    ScriviDocumento(DocumentoCassa {});
    // Just ES is dropped. Code 10 comes first and is written normally, so the failure happens with
    // part of the split already done and there is something to undo.
    ScriviDettaglio({ { "10", "100", "10" }, { "ES", "100", "22" } });
    const QString rec = ApriDocumento();

    // The first round fails on the collection's row, the second on the year-end row.
    for (bool soloFine : { false, true }) {
        SCOPED_TRACE(soloFine);
        // Both rounds use the same member, and each must be compared with its own message alone.
        errori.clear();
        ArgRipartIvaIncasso arg;
        arg.piAnnoPer = 2026;
        arg.piPeriodo = 3;
        // Both flags go together: the second round books the remainder without a collection, yet
        // keeps the registration fields filled, unlike the year-end cases of the table.
        arg.pbOltreScadenza = soloFine;
        arg.pbSoloFineAnno = soloFine;
        arg.piAnnoReg = 2026;
        arg.plNumReg = 20;
        arg.plRigReg = 1;
        arg.psGruppo = QStringLiteral("01");
        arg.psMastro = QStringLiteral("03");
        arg.psConto = QStringLiteral("101");
        arg.ptDataIncasso = QDate(2026, 3, 10);
        arg.ptDataScadenza = QDate(2027, 1, 15);
        arg.pdImporto = Eur("61");
        arg.psDareAvere = QStringLiteral("A");
        arg.psSegnoIncasso = QStringLiteral("A");
        ContestoRipartIva corsa = ContestoRipartIva::Per(0);
        // Neither round confirms its transaction, as a caller would do after a failure.
        Transazione t(conn, chiave);
        EXPECT_FALSE(RipartIvaIncasso(ctx, messaggi, corsa, errori, recDat, rec, arg));
        // The messages name different things: the year-end one the document with its date, the
        // collection one the registration 2026 20. Both end with the account.
        EXPECT_EQ(errori,
            soloFine
                ? T("\r\n Impossibile inserire riga iva di incasso oltre un anno Fattura A 15 15/01/2026 "
                    "Conto "
                    "01-03-101")
                : T("\r\n Impossibile inserire riga iva di incasso registrazione (2026 20 Conto 01-03-101"));
        // After a failure both years must say that no registration exists, or the caller could
        // link to one that was not written.
        EXPECT_EQ(arg.piAnnoMovIva, -1);
        EXPECT_EQ(arg.piAnnoMovIvaFine, -1);
        // Still inside the caller's unit of work, the first code's row and progressive are gone.
        EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 0);
        EXPECT_EQ(Conta(QStringLiteral("IvaProg")), 0);
    }
    // Checked after both rounds: neither may have left a registration header.
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaNonScritta, PN_MOTORI_DB);

// --- the progressives of each kind -------------------------------------------------------------

struct CasoProg
{
    const char *nome;
    // Chooses which pairs move besides the general one: 0 adds the in-year pair, 1 adds none, 2
    // adds the expiry pair.
    int16_t tipo;
    bool esistente; // the progressive row is there before, with other amounts of its own
    // Expected state after the two additions and before they are taken back.
    const char *atteso; // IncPag, IncPagAnno, IncPagScad pairs, then Imponibile and Imposta
};

// The two additions make 100 + 50.5 = 150.5 and 22 + 11.11 = 33.11. An existing row starts with 1
// in each cash column, so touched pairs become 151.5 and 34.11 and untouched ones stay 1, while
// its own 500 and 110 must not change.
const CasoProg CasiProg[] = {
    { "IncassoNellAnnoNuovaRiga", 0, false, "150.5|33.11|150.5|33.11|0|0|0|0" },
    { "IncassoAltroAnnoNuovaRiga", 1, false, "150.5|33.11|0|0|0|0|0|0" },
    { "FineAnnoNuovaRiga", 2, false, "150.5|33.11|0|0|150.5|33.11|0|0" },
    { "IncassoNellAnnoRigaEsistente", 0, true, "151.5|34.11|151.5|34.11|1|1|500|110" },
    { "FineAnnoRigaEsistente", 2, true, "151.5|34.11|1|1|151.5|34.11|500|110" },
};

class ProgressiviCassa : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoProg>>,
                         public ProvaRipart
{
protected:
    void SetUp() override
    {
        if (!Avvia(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(ProgressiviCassa, AggiungeEToglie)
{
    const CasoProg &c = std::get<1>(GetParam());
    // The seeded row has the same key the additions use, so they must update it instead of
    // inserting a second one.
    if (c.esistente)
        Esegui(
            QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta, "
                           "ImponibIvaCassaIncPag, ImpostaIvaCassaIncPag, ImponibIvaCassaIncPagAnno, "
                           "ImpostaIvaCassaIncPagAnno, ImponibIvaCassaIncPagScad, ImpostaIvaCassaIncPagScad) "
                           "VALUES (2026, '22', 'V', '', 2, 500, 110, 1, 1, 1, 1, 1, 1)"));
    const ContestoRipartIva corsa = ContestoRipartIva::Per(0);
    // Each addition runs in its own unit of work, so the second has to find what the first
    // committed. The register type is passed as "v" and the row is looked up as 'V', which checks
    // that case is normalised; the null prefix must match ''.
    const auto aggiungi = [&](const char *b, const char *t) {
        InUnitaDiLavoro(conn, chiave, [&] {
            AggIvaProgCassa(ctx, corsa, 2026, QStringLiteral("22"), QStringLiteral("v"), QString(), 2, Eur(b),
                Eur(t), c.tipo);
        });
    };
    const QString sql = QStringLiteral("SELECT ImponibIvaCassaIncPag, ImpostaIvaCassaIncPag, "
                                       "ImponibIvaCassaIncPagAnno, ImpostaIvaCassaIncPagAnno, "
                                       "ImponibIvaCassaIncPagScad, ImpostaIvaCassaIncPagScad, Imponibile, "
                                       "Imposta FROM IvaProg WHERE Anno = 2026 "
                                       "AND Iva = '22' AND TipoReg = 'V' AND Pref = '' AND Periodo = 2");
    // Without a seeded row the first call inserts and the second updates, so both paths are
    // covered.
    aggiungi("100", "22");
    aggiungi("50.5", "11.11");
    EXPECT_EQ(Righe(sql), QStringList { T(c.atteso) });
    // Removing uses the same function with negated amounts. The row stays with zeros instead of
    // disappearing, hence the count of 1.
    aggiungi("-150.5", "-33.11");
    EXPECT_EQ(Conta(QStringLiteral("IvaProg")), 1);
    EXPECT_EQ(Righe(sql), QStringList { c.esistente ? T("1|1|1|1|1|1|500|110") : T("0|0|0|0|0|0|0|0") });
}

INSTANTIATE_TEST_SUITE_P(Motori, ProgressiviCassa,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiProg)),
    NomeCaso<CasoProg>);

// --- settlement period -------------------------------------------------------------------------

struct CasoPeriodoRipartizione
{
    const char *nome;
    int32_t identif; // 1: sales book "V"; 2: purchase book "P"
    int16_t anno;
    QDate data;
    // The quarter or the month, depending on the settlement kind: May is 2 when quarterly and 5
    // when monthly.
    int16_t atteso;
};

// In the order of one run: the kinds read for one key never leak into another.
const CasoPeriodoRipartizione CasiPeriodo[] = {
    { "TrimestraleGennaio", 1, 2026, QDate(2026, 1, 1), 1 },
    { "TrimestraleMaggio", 1, 2026, QDate(2026, 5, 10), 2 },
    { "TrimestraleSettembre", 1, 2026, QDate(2026, 9, 30), 3 },
    { "MensileAnnoDopoStessaAttivita", 1, 2027, QDate(2027, 5, 10), 5 },
    { "SenzaRiepilogoTrimestrale", 1, 2028, QDate(2028, 12, 1), 4 },
    { "DiNuovoTrimestraleOttobre", 1, 2026, QDate(2026, 10, 1), 4 },
    { "MensileMinuscolo", 2, 2026, QDate(2026, 11, 30), 11 },
    { "SenzaLibroTrimestrale", 2, 2030, QDate(2030, 8, 1), 3 },
};

class PeriodoLiquidazioneCassa : public ::testing::TestWithParam<MotoreProva>, public ProvaRipart
{
protected:
    void SetUp() override
    {
        if (!Avvia(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

// The settlement kind used to be kept by activity alone for the life of the process, and a year
// without a VAT summary inherited the kind read before.
TEST_P(PeriodoLiquidazioneCassa, PerAnnoEAttivitaNellaStessaCorsa)
{
    // Activity A1 is quarterly in 2026 and monthly in 2027, so a kind remembered by activity alone
    // would give a wrong answer. A2 has a lower-case 'm', which must count as monthly.
    Esegui(
        QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2026, 'V', 'V', 'A1'), "
                       "(2027, 'V', 'V', 'A1'), (2028, 'V', 'V', 'A3'), (2026, 'A', 'P', 'A2')"));
    Esegui(QStringLiteral(
        "INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq) VALUES (2026, 'A1', 'T'), (2027, 'A1', "
        "'M'), (2026, 'A2', 'm')"));
    ScriviDocumento(DocumentoCassa {});
    DocumentoCassa acquisto;
    acquisto.identif = 2;
    acquisto.numDoc = "16"; // a document is one ledger row
    acquisto.tipoReg = "A";
    acquisto.preProt = "P";
    ScriviDocumento(acquisto);
    // Both documents stay open together, so the loop can switch between the two books within one
    // run.
    const QString vendite = ApriDocumento(1);
    const QString acquisti = ApriDocumento(2);

    // Created once, outside the loop: a new context for each case would hide a kind carried over
    // from the case before.
    ContestoRipartIva corsa = ContestoRipartIva::Per(0);
    for (const CasoPeriodoRipartizione &c : CasiPeriodo) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(
            CalcPeriodoLiq(ctx, messaggi, corsa, recDat, c.identif == 1 ? vendite : acquisti, c.anno, c.data),
            c.atteso);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, PeriodoLiquidazioneCassa, PN_MOTORI_DB);

// --- what was split before ---------------------------------------------------------------------

class IvaIncassataPrima : public ::testing::TestWithParam<MotoreProva>, public ProvaRipart
{
protected:
    void SetUp() override
    {
        if (!Avvia(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(IvaIncassataPrima, PerCodiceEPerDocumento)
{
    // For document 1, code 22 gets 50 and 11 twice, the second time as a year-end row, and code 10
    // gets a negative row. Document 2 has the same code with larger amounts, which would show at
    // once if the sums mixed documents.
    const ContestoRipartIva corsa = ContestoRipartIva::Per(0);
    InUnitaDiLavoro(conn, chiave, [&] {
        InsIncDetCassa(ctx, corsa, 1, QStringLiteral("22"), 2026, 3, 2026, 20, 1, Eur("50"), Eur("11"),
            QStringLiteral("N"));
        InsIncDetCassa(ctx, corsa, 1, QStringLiteral("22"), 2027, 1, 2026, 5, 0, Eur("50"), Eur("11"),
            QStringLiteral("S"));
        InsIncDetCassa(ctx, corsa, 1, QStringLiteral("10"), 2026, 3, 2026, 20, 1, Eur("-10"), Eur("-1"),
            QStringLiteral("N"));
        InsIncDetCassa(ctx, corsa, 2, QStringLiteral("22"), 2026, 3, 2026, 21, 1, Eur("900"), Eur("198"),
            QStringLiteral("N"));
    });
    // The simulated row has the same document and code as the real ones, so 7 and 1 would appear
    // in the real totals if the two contexts shared a table.
    const ContestoRipartIva simulazione = ContestoRipartIva::Per(1);
    InUnitaDiLavoro(conn, chiave, [&] {
        // The result is the number of rows written, which lets a caller notice an insert that the
        // database dropped.
        EXPECT_EQ(InsIncDetCassa(ctx, simulazione, 1, QStringLiteral("22"), 2026, 3, 2026, 20, 1, Eur("7"),
                      Eur("1"), QStringLiteral("N")),
            1);
    });

    struct Atteso
    {
        const char *iva;
        const char *imponibile, *imposta;
    };
    // An empty or blank code asks for the whole document: 100 - 10 = 90 taxable and 22 - 1 = 21
    // tax. ES has no rows and must give zeros.
    for (const Atteso &a : { Atteso { "22", "100", "22" }, Atteso { "10", "-10", "-1" },
             Atteso { "", "90", "21" }, Atteso { " ", "90", "21" }, Atteso { "ES", "0", "0" } }) {
        SCOPED_TRACE(a.iva);
        // Starts at 999 so that a reader which leaves the output alone when it finds no rows, as
        // for ES, is noticed.
        Valuta imponibile = Eur("999");
        // The tax is the return value and the taxable amount comes back through the reference, so
        // the call must precede the check on imponibile.
        EXPECT_EQ(LeggiIvaIncPrec(ctx, corsa, 1, T(a.iva), imponibile), Eur(a.imposta));
        EXPECT_EQ(imponibile, Eur(a.imponibile));
    }
    Valuta imponibile;
    EXPECT_EQ(LeggiIvaIncPrec(ctx, simulazione, 1, QString(), imponibile), Eur("1"));
    EXPECT_EQ(imponibile, Eur("7"));
    // imponibile still holds 7 from the simulated read, so a document without rows must overwrite
    // it with zero.
    EXPECT_EQ(LeggiIvaIncPrec(ctx, corsa, 3, QString(), imponibile), Valuta());
    EXPECT_EQ(imponibile, Valuta());
}

INSTANTIATE_TEST_SUITE_P(Motori, IvaIncassataPrima, PN_MOTORI_DB);

} // namespace
