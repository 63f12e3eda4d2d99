// The payment pass of the cash-basis engine on both engines: its reference date, its selection,
// each line's document, order check, deadline and settlement period, the registration that fails
// as a whole, simulations and recomputes, and its error path.

#include "ivacassa/ProvaMotoreIvaCassa.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using Testi = std::vector<const char *>;

using pn::test::Lista;

// --- the settlement year and period ----------------------------------------------------------

struct CasoLiquidazione
{
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // hold only letters, digits or underscores.
    const char *nome;
    QDate pagamento;
    QDate documento;
    // Expected year of the settlement. A payment of 05/01/2026 on a document of 10/12/2025 gives
    // 2026, the year of the payment; one of 20/12/2025 on a document of 10/01/2026 gives 2026 as
    // well, the year of the document.
    int16_t anno;
    QDate data;
};

// The result turns on where the payment falls against the document. In the document's own month
// the date is the first of that month (25/03 on 10/03 gives 01/03), in a later month it is the
// payment date itself (15/07), and before the document it is the document date (20/02 on 10/04
// gives 10/04).
const CasoLiquidazione CasiLiquidazione[] = {
    { "NelMeseIvaDelDocumento", { 2025, 3, 25 }, { 2025, 3, 10 }, 2025, { 2025, 3, 1 } },
    { "DopoIlDocumento", { 2025, 7, 15 }, { 2025, 3, 10 }, 2025, { 2025, 7, 15 } },
    { "NellAnnoDopo", { 2026, 1, 5 }, { 2025, 12, 10 }, 2026, { 2026, 1, 5 } },
    { "PrimaDelDocumento", { 2025, 2, 20 }, { 2025, 4, 10 }, 2025, { 2025, 4, 10 } },
    { "PrimaDelDocumentoDellAnnoDopo", { 2025, 12, 20 }, { 2026, 1, 10 }, 2026, { 2026, 1, 10 } },
};

class LiquidazionePagamento : public ::testing::TestWithParam<CasoLiquidazione>
{
};

// The function returns the year and hands the date back through its last argument, so both halves
// of the result are compared.
TEST_P(LiquidazionePagamento, AnnoEDataDelPeriodo)
{
    const CasoLiquidazione &c = GetParam();
    QDate data;
    // the document's VAT month is that of its registration, here the document's own
    EXPECT_EQ(AnnoLiquidazionePagamento(
                  c.pagamento, int16_t(c.documento.year()), int16_t(c.documento.month()), c.documento, data),
        c.anno);
    EXPECT_EQ(data, c.data);
}

INSTANTIATE_TEST_SUITE_P(Casi, LiquidazionePagamento, ::testing::ValuesIn(CasiLiquidazione),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the pass, case by case ------------------------------------------------------------------

struct CasoPagamenti
{
    const char *nome;
    // Runs after SetUp, which has already registered and updated F1, and before the pass under
    // test. A payment it registers with incasso stays not updated until a testata call or the pass
    // takes it.
    void (*prepara)(BaseMotoreIvaCassa &);
    const char *errore; // a line the error text holds; nullptr: the text stays empty
    Testi stati; // "numReg:StatoIva" ("-" for Null)
    // Registration number, line number and amount come first. A row of the simulation's ledger
    // carries the prefix App:, so a row written to the wrong ledger shows up as a difference.
    Testi incassi; // rows of both ledgers
    // Registration, settlement year, period, taxable amount and tax. A collection of 200 at 22%
    // splits into 200 / 1.22 = 163.93 and 36.07, hence "3|2025|2|163.93|36.07|N", where period 2
    // is the second quarter.
    Testi quote; // shares of the real ledger
    // "+" updates, while the cases with "-" and "x" both de-update.
    const char *segno = "+";
    int16_t simulaz = 0;
    int16_t ricalcolo = 0;
    // The period is matched with the registration date and not with the collection date: a
    // registration of 10/05 collected on 15/04 is left out of April.
    const char *da = "01/04/2025";
    const char *a = "30/04/2025";
    // Limits the pass to one registration number; nullptr takes the whole period.
    const char *numero = nullptr;
};

// Leaves registration 4 updated and 2 and 3 waiting, with 3 dated five days before 2 though
// numbered after it. A pass limited to number 2 then meets an earlier collection on F1 that is not
// updated: a normal update refuses 2 and names 3, a recompute lets 2 through and leaves 3 alone.
void TreIncassi(BaseMotoreIvaCassa &f)
{
    f.incasso(2, "2025-04-10", { { .importo = "300" } });
    f.incasso(3, "2025-04-05", { { .importo = "200" } });
    f.incasso(4, "2025-04-20", { { .importo = "100" } });
    EXPECT_EQ(f.testata("+", 4, "20/04/2025"), QString());
}

// The initialisers must follow the order of the fields in the struct. A case that leaves out the
// fields with defaults runs a plain, real update of April 2025.
const CasoPagamenti TabellaPagamenti[] = {
    { .nome = "IncassoRegistrato",
        .prepara = [](BaseMotoreIvaCassa &f) { f.incasso(2, "2025-04-10"); },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = { "2|1|610|A|N" },
        .quote = { "2|2025|2|500|110|N" } },
    { .nome = "OltreLaScadenzaNonMuoveNullaMaSegna",
        .prepara = [](BaseMotoreIvaCassa &f) { f.incasso(2, "2026-04-10"); },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = {},
        .quote = {},
        .da = "01/04/2026",
        .a = "30/04/2026" },
    { .nome = "OltreLaScadenzaInProceduraConta",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                // Same document date and same late payment as in the case before, but on account
                // 0501002. Here the collection still counts and gives a row of 610 and a share in
                // 2026.
                f.fatturaCassa(5, "F5", "2025-03-10", "1220", "1000", "220", "0501002");
                // A payment is refused while its invoice is not updated, so F5 has to go through
                // first.
                EXPECT_EQ(f.testata("+", 5, "10/03/2025"), QString());
                f.incasso(2, "2026-04-10", { { .numDoc = "F5", .conto = "0501002" } });
            },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = { "2|1|610|A|N" },
        .quote = { "2|2026|2|500|110|N" },
        .da = "01/04/2026",
        .a = "30/04/2026" },
    { .nome = "UnaRigaFallitaAnnullaLaRegistrazione",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.incasso(2, "2025-04-10", { { .importo = "300" }, { .numDoc = "F9", .importo = "100" } });
                f.incasso(3, "2025-04-11", { { .importo = "200" } });
            },
        .errore = "\r\n Impossibile inserire Pagamento per registrazione per documento  F9 10/03/2025 nella "
                  "registrazione 2025 2 perchè la registrazione della fattura a cui si riferisce non è "
                  "aggiornata",
        .stati = { "2:-", "3:A" },
        .incassi = { "3|1|200|A|N" },
        .quote = { "3|2025|2|163.93|36.07|N" } },
    { .nome = "UnaRimozioneFallitaAnnullaLaRegistrazione",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.fatturaCassa(5, "F5");
                EXPECT_EQ(f.testata("+", 5, "10/03/2025"), QString());
                f.incasso(2, "2025-04-10", { { .importo = "300" }, { .numDoc = "F5", .importo = "200" } });
                EXPECT_EQ(f.testata("+", 2, "10/04/2025"), QString());
                // the transfer registration of line 1, taken out last, is in the printed journal
                f.esegui(
                    QStringLiteral("UPDATE MovPnTes SET StatoGio = 'S' WHERE Causale = 'GI' AND DescrAgg "
                                   "LIKE '%F1 %'"));
            },
        .errore = "Impossibile Cancellare registrazioni",
        .stati = { "2:A" },
        .incassi = { "2|1|300|A|N", "2|2|200|A|N" },
        .quote = { "2|2025|2|245.9|54.1|N", "2|2025|2|163.93|36.07|N" },
        .segno = "-" },
    { .nome = "FatturaNonAggiornata",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                // Registered without the testata call that would update it, so the payment is
                // refused and its own state stays Null.
                f.fatturaCassa(5, "F5");
                f.incasso(2, "2025-04-10", { { .numDoc = "F5" } });
            },
        .errore = " F5 10/03/2025 nella registrazione 2025 2 perchè la registrazione della fattura a cui si "
                  "riferisce non è aggiornata",
        .stati = { "2:-" },
        .incassi = {},
        .quote = {} },
    // An updated invoice whose document is missing was taken for a credit note.
    { .nome = "FatturaAggiornataSenzaDocumentoNonENota",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.fatturaCassa(5, "F5");
                // Setting the state by hand bypasses the engine: the invoice reads as updated
                // while the cash ledger holds no document for it.
                f.esegui(QStringLiteral(
                    "UPDATE MovPnTes SET StatoIva = 'A', DataDocOrig = '2025-03-10' WHERE NumReg = 5"));
                f.incasso(2, "2025-04-10", { { .numDoc = "F5" } }); // the reference is F1's date too
                // A good payment on F1 shows that the refusal of registration 2 does not stop the
                // pass.
                f.incasso(3, "2025-04-11", { { .importo = "200" } });
            },
        .errore = " Impossibile inserire Pagamento per registrazione per documento  F5 10/03/2025",
        .stati = { "2:-", "3:A" },
        .incassi = { "3|1|200|A|N" },
        .quote = { "3|2025|2|163.93|36.07|N" } },
    { .nome = "SuNotaDiVariazioneIncassaLaFattura",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.testataPasso({ .numReg = 6,
                                   .dataReg = "2025-03-20",
                                   .causale = "NV",
                                   .numDoc = "N6",
                                   .dataDoc = "2025-03-20",
                                   .totale = "122" },
                    { { .iva = "22", .imponibile = "-100", .imposta = "-22" } });
                // Ties the note to F1 by number and date. The link has to be there before the
                // testata call below processes the note; the payment names only N6 and reaches the
                // invoice through it.
                f.esegui(
                    QStringLiteral("UPDATE MovPnTes SET PreDocOrig = '', NumDocOrig = 'F1', DataDocOrig = "
                                   "'2025-03-10' WHERE NumReg = 6"));
                EXPECT_EQ(f.testata("+", 6, "20/03/2025"), QString());
                // 549 splits into 450 and 99. The expected row ends in S, where payments that name
                // an invoice directly end in N.
                f.incasso(2, "2025-04-10", { { .numDoc = "N6", .dataDoc = "2025-03-20", .importo = "549" } });
            },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = { "2|1|549|A|S" },
        .quote = { "2|2025|2|450|99|N" } },
    { .nome = "SimulazioneSegnaTSulleGemelle",
        .prepara = [](BaseMotoreIvaCassa &f) { f.incasso(2, "2025-04-10"); },
        .errore = nullptr,
        .stati = { "2:T" },
        .incassi = { "App:2|1|610|A|N" },
        .quote = {},
        .simulaz = 1 },
    { .nome = "SimulazioneDelDisaggiornamentoLasciaLoStato",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                // A real update comes first, so that there is something to take out. The simulated
                // de-update must then leave the state, the row of 610 and its share as they are.
                f.incasso(2, "2025-04-10");
                EXPECT_EQ(f.testata("+", 2, "10/04/2025"), QString());
            },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = { "2|1|610|A|N" },
        .quote = { "2|2025|2|500|110|N" },
        .segno = "-",
        .simulaz = 1 },
    { .nome = "PrecedenteNonAggiornataFerma",
        .prepara = TreIncassi,
        .errore = " Impossibile inserire Pagamento per documento  F1 10/03/2025 nella registrazione 2025 2 "
                  "perchè esiste una operazione (registrazione: 2025 / 3) precedente non aggiornata",
        .stati = { "2:-", "3:-", "4:A" },
        .incassi = { "4|1|100|A|N" },
        .quote = { "4|2025|2|81.97|18.03|N" },
        .numero = "2" },
    { .nome = "RicalcoloNonFermaLOrdine",
        .prepara = TreIncassi,
        .errore = nullptr,
        .stati = { "2:A", "3:-", "4:A" },
        .incassi = { "2|1|300|A|N", "4|1|100|A|N" },
        .quote = { "2|2025|2|245.9|54.1|N", "4|2025|2|81.97|18.03|N" },
        .ricalcolo = 1,
        .numero = "2" },
    { .nome = "LaDataDiIncassoDataLaQuota",
        .prepara
        = [](BaseMotoreIvaCassa &f) { f.incasso(2, "2025-04-10", { LineaIncasso {} }, "2025-07-15"); },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = { "2|1|610|A|N" },
        .quote = { "2|2025|3|500|110|N" } },
    { .nome = "SelezionataPerDataDiRegistrazione",
        .prepara
        = [](BaseMotoreIvaCassa &f) { f.incasso(2, "2025-05-10", { LineaIncasso {} }, "2025-04-15"); },
        .errore = nullptr,
        .stati = { "2:-" },
        .incassi = {},
        .quote = {} },
    { .nome = "PagatoPrimaDelDocumentoNelSuoPeriodo",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.libro(2025, "V", "", "A1");
                // With monthly settlement the expected period 3 is March, the month of the
                // invoice, and not the February of the payment. By quarters both months would fall
                // in period 1 and the case could not tell them apart.
                f.riepilogo(2025, "A1", "M");
                f.incasso(2, "2025-02-20");
            },
        .errore = nullptr,
        .stati = { "2:A" },
        .incassi = { "2|1|610|A|N" },
        .quote = { "2|2025|3|500|110|N" },
        .da = "01/02/2025",
        .a = "28/02/2025" },
    { .nome = "UnSegnoQualsiasiDisaggiorna",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.incasso(2, "2025-04-10");
                EXPECT_EQ(f.testata("+", 2, "10/04/2025"), QString());
            },
        .errore = nullptr,
        .stati = { "2:-" },
        .incassi = {},
        .quote = {},
        .segno = "x" },
    { .nome = "IlDisaggiornamentoTogliePrimaIlPiuRecente",
        .prepara =
            [](BaseMotoreIvaCassa &f) {
                f.incasso(2, "2025-04-10", { { .importo = "300" } });
                f.incasso(3, "2025-04-12", { { .importo = "200" } });
                // Updated in date order, because a collection is refused while an earlier one on
                // the same invoice is waiting. The de-update has to go backwards, 12/04 before
                // 10/04, to clear both.
                EXPECT_EQ(f.testata("+", 2, "10/04/2025"), QString());
                EXPECT_EQ(f.testata("+", 3, "12/04/2025"), QString());
            },
        .errore = nullptr,
        .stati = { "2:-", "3:-" },
        .incassi = {},
        .quote = {},
        .segno = "-" },
};

// Each combination of engine and case opens its own database session and starts with F1 updated,
// so cases can reuse the same registration numbers and compare whole ledgers.
class CasiPagamenti : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPagamenti>>,
                      public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run, so a machine without a
        // server skips the test. TearDown still runs, even though the engine was not opened.
        if (!ApriMotore(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        fatturaCassa(1);
        // A fatal check: with F1 not updated, payments on it would be refused and the body would
        // fail for the wrong reason.
        ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    }
    void TearDown() override
    {
        // The run is released before the database it works on is closed.
        run.reset();
        Chiudi();
    }
};

TEST_P(CasiPagamenti, Esito)
{
    const CasoPagamenti &c = std::get<1>(GetParam());
    c.prepara(*this);
    const QString err = pagamenti(c.segno, c.da, c.a, c.simulaz, c.ricalcolo, c.numero);
    // An expected error is searched for inside the text, since the pass can put more around it.
    // Without one the text must be exactly empty, so a stray message fails the case. The literals
    // hold accented letters, hence fromUtf8.
    if (c.errore)
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.errore))) << err.toStdString();
    else
        EXPECT_EQ(err, QString());
    for (const char *s : c.stati) {
        const QString t = QString::fromLatin1(s);
        // Splits "2:A" into registration 2 and state A. The year is 2025 even where the payment is
        // dated 2026, because incasso files a registration under 2025 unless told otherwise.
        EXPECT_EQ(statoIva(2025, t.section(u':', 0, 0).toInt()), t.section(u':', 1)) << s;
    }
    // The ledgers are compared whole, so a row too many fails the case as much as a missing one.
    EXPECT_EQ(incassi(), Lista(c.incassi));
    EXPECT_EQ(quote(), Lista(c.quote));
}

INSTANTIATE_TEST_SUITE_P(Casi, CasiPagamenti,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(TabellaPagamenti)),
    NomeCasoMotore<CasoPagamenti>);

// --- the pass as a whole -----------------------------------------------------------------------

class PassoPagamenti : public ::testing::TestWithParam<MotoreProva>, public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        fatturaCassa(1);
        ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(PassoPagamenti, SelezioneVuotaLasciaTuttoComEra)
{
    const QStringList prima = istantanea();
    // The last argument is text gathered before the pass. With nothing selected it has to come
    // back unchanged, neither cleared nor added to.
    EXPECT_EQ(pagamenti("+", "01/04/2025", "30/04/2025", 0, 0, nullptr, QStringLiteral("testo")),
        QStringLiteral("testo"));
    EXPECT_EQ(istantanea(), prima);
    // The progress is opened and closed once each even when there is nothing to do.
    EXPECT_EQ(avanzamento.preparato, 1);
    EXPECT_EQ(avanzamento.chiuso, 1);
    EXPECT_EQ(avanzamento.totale, -1);
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

TEST_P(PassoPagamenti, AvanzamentoUnaVoltaPerRiga)
{
    // Two registrations with three lines between them: total and steps both come to 3, so the
    // progress counts lines and not registrations.
    incasso(2, "2025-04-10", { { .importo = "300" }, { .importo = "100" } });
    incasso(3, "2025-04-11", { { .importo = "200" } });
    EXPECT_EQ(pagamenti("+", "01/04/2025", "30/04/2025"), QString());
    EXPECT_EQ(avanzamento.totale, 3);
    EXPECT_EQ(avanzamento.avanzamenti, 3);
    EXPECT_EQ(incassi().size(), 3);
}

// More lines than the pass holds at a time, one or two to a registration, on dates that mix their
// numbers: the update takes every line once and marks every registration; the de-update, which
// runs the other way, takes every line out again and unmarks them.
TEST_P(PassoPagamenti, PiuRigheDiQuelleTenuteOgnunaUnaVolta)
{
    // Numbers run from 2 to 341: 170 even ones with two lines and 170 odd ones with one make 340 +
    // 170 = 510 lines. At 1 each they total 510, less than the 610 other cases collect on F1 in
    // one line, so the invoice is not used up.
    constexpr int Registrazioni = 340;
    const char *const date[] = { "2025-04-20", "2025-04-05", "2025-04-12" };
    int linee = 0;
    for (int n = 2; n < 2 + Registrazioni; ++n) {
        std::vector<LineaIncasso> l(n % 2 ? 1 : 2, LineaIncasso { .importo = "1" });
        linee += static_cast<int>(l.size());
        // Registration 2 falls on 12/04, 3 on 20/04 and 4 on 05/04, so the order by date and the
        // order by number disagree.
        incasso(n, date[n % 3], l);
    }
    // A small page forces several reads. By date and number, 05/04 holds registrations 4, 7, 10
    // and so on with 2, 1, 2, 1 lines: the first 66 make 99 lines, and the two lines of the next
    // one fall on either side of the page end at 100.
    run->righePerPagina = 100;
    // Guards the test itself: 510 lines against 500, so that changed constants cannot quietly turn
    // it into a run of one page.
    ASSERT_GT(linee, 5 * run->righePerPagina);
    const auto segnate = [&] {
        return righe(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'IN' AND StatoIva = 'A'"));
    };
    EXPECT_EQ(pagamenti("+", "01/04/2025", "30/04/2025"), QString());
    EXPECT_EQ(avanzamento.totale, linee);
    EXPECT_EQ(incassi().size(), linee);
    EXPECT_EQ(segnate(), QStringList { QString::number(Registrazioni) });
    EXPECT_EQ(pagamenti("-", "01/04/2025", "30/04/2025"), QString());
    EXPECT_EQ(incassi().size(), 0);
    EXPECT_EQ(segnate(), QStringList { QStringLiteral("0") });
}

// The reference date took the last row read, whatever its date.
TEST_P(PassoPagamenti, LaDataDiRiferimentoELaPiuRecente)
{
    // With no updated payment there is no latest date, and the function falls back to 01/01/1980.
    EXPECT_EQ(UltDataPagamenti(ctx), QDate(1980, 1, 1));
    // The latest updated date goes in first, so taking the row inserted last would give 10/04
    // instead of 20/04.
    incasso(4, "2025-04-20");
    incasso(2, "2025-04-05");
    incasso(3, "2025-04-10");
    incasso(5, "2025-06-30"); // not updated
    // Marks three payments without running the pass. Registration 5 is left out, so its later date
    // of 30/06 must not count.
    esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = 'A' WHERE NumReg IN (2, 3, 4)"));
    EXPECT_EQ(UltDataPagamenti(ctx), QDate(2025, 4, 20));
}

TEST_P(PassoPagamenti, UnErroreChiudeIlPassoETieneLeRegistrazioniPrecedenti)
{
    // On this account a payment past the deadline still writes to the ledger. On F1 it would have
    // no effect and would not touch the table dropped below.
    fatturaCassa(5, "F5", "2025-03-10", "1220", "1000", "220", "0501002");
    ASSERT_EQ(testata("+", 5, "10/03/2025"), QString());
    incasso(2, "2026-04-05"); // past the deadline: no effect, committed with its mark
    incasso(3, "2026-04-10", { { .numDoc = "F5", .conto = "0501002" } });
    incasso(4, "2026-04-15", { { .numDoc = "F5", .importo = "100", .conto = "0501002" } });
    // Gives registration 3 a database error instead of a refusal. Registration 2 moves nothing and
    // gets by without the table.
    esegui(QStringLiteral("DROP TABLE MovPnCassaIncDet"));

    const QString err = pagamenti("+", "01/04/2026", "30/04/2026");
    EXPECT_TRUE(err.startsWith(QStringLiteral("\r\nErrore durante l'aggiornamento dei pagamenti  (")))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral(" 0"))) << err.toStdString();
    // A single message: the pass stops at registration 3 and does not go on to 4, which would have
    // failed in the same way.
    EXPECT_EQ(err.count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("A"));
    EXPECT_EQ(statoIva(2025, 3), QStringLiteral("-"));
    EXPECT_EQ(statoIva(2025, 4), QStringLiteral("-"));
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(avanzamento.chiuso, 1);
}

// The commit of the last registration failed in silence and the run reported success.
TEST_P(PassoPagamenti, UnaConfermaFallitaDellUltimaRegistrazioneVieneDetta)
{
    incasso(2, "2025-04-10", { { .importo = "300" } });
    // Registration 3 has the later date and is committed last, so no later statement could bring
    // its failure to light.
    incasso(3, "2025-04-11", { { .importo = "200" } });
    // a check the database makes only at the commit, on registration 3
    if (GetParam() == MotoreProva::Sqlite) {
        // SQLite leaves foreign keys unenforced until a connection asks for them. Without this the
        // deferred reference would go unchecked and the commit would succeed.
        conn.Interroga(chiave, QStringLiteral("PRAGMA foreign_keys = ON"));
        // Stays empty, so the 1 that the trigger puts into Guardia has no parent row.
        esegui(QStringLiteral("CREATE TABLE Assente (Id INTEGER PRIMARY KEY)"));
        esegui(QStringLiteral(
            "CREATE TABLE Guardia (Id INTEGER REFERENCES Assente (Id) DEFERRABLE INITIALLY DEFERRED)"));
        // Fires when the pass marks registration 3. The insert itself succeeds, and the violation
        // comes out only at the commit.
        esegui(
            QStringLiteral("CREATE TRIGGER Guardia3 AFTER UPDATE OF StatoIva ON MovPnTes WHEN NEW.NumReg = 3 "
                           "BEGIN INSERT INTO Guardia VALUES (1); END"));
    } else {
        // The function body is a quoted SQL string, so the quotes inside it are doubled.
        esegui(QStringLiteral("CREATE FUNCTION pn_rifiuta() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE "
                              "EXCEPTION ''rifiutata alla conferma''; END'"));
        esegui(
            QStringLiteral("CREATE CONSTRAINT TRIGGER guardia3 AFTER UPDATE ON MovPnTes DEFERRABLE INITIALLY "
                           "DEFERRED FOR EACH ROW WHEN (NEW.NumReg = 3) EXECUTE FUNCTION pn_rifiuta()"));
    }

    const QString err = pagamenti("+", "01/04/2025", "30/04/2025");
    EXPECT_TRUE(err.startsWith(QStringLiteral("\r\nErrore durante l'aggiornamento dei pagamenti  (")))
        << err.toStdString();
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("A"));
    // The mark was already written when the commit failed, so finding Null here shows that it was
    // rolled back.
    EXPECT_EQ(statoIva(2025, 3), QStringLiteral("-"));
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("2|1|300|A|N") });
    // SQLite keeps a transaction open after a commit refused by a deferred foreign key, so it has
    // to be rolled back explicitly to get back to 0.
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

TEST_P(PassoPagamenti, UnNumeroNominaLaRegistrazioneDelSuoAnno)
{
    incasso(2, "2025-04-10");
    // Same number, and its date is inside the period too, but filed under 2026: the number and the
    // dates alone could not tell the two registrations apart.
    incasso(2, "2026-01-10", { LineaIncasso {} }, nullptr, 2026);
    EXPECT_EQ(pagamenti("+", "01/04/2025", "31/01/2026", 0, 0, "2"), QString());
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("A"));
    EXPECT_EQ(statoIva(2026, 2), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(Motori, PassoPagamenti, PN_MOTORI_DB);

} // namespace
