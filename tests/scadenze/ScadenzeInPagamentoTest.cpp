// Due dates staged while a paying entry is edited: selection, holds, allocation oldest first,
// another user's holds, the reopening of an entry, the reset of a line and the release.

#include "scadenze/ScadenzeInPagamento.h"

#include "scadenze/ProvaPagamenti.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <map>
#include <string>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// The underscore keeps the table name apart from the Scad struct, which the using directive makes
// visible here.
const QString Scad_ = QStringLiteral("Scadenze");
const QString App = QStringLiteral("ScadPnApp");
// Marks a staged row that is attached to no line; it differs from 0, which some tests also expect
// in RigLiv.
constexpr int N = RigLivNessuna;

class Staging : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // The host supplies the user whose name goes into Utente when a due date is held. A test
        // that needs another user copies the context and points the copy at a host of its own.
        ctx.ggMenuClient = &host;
    }
    void Scadenza(const Scad &s)
    {
        // The lambda adapts the fixture's esegui to the callback that the shared insert expects.
        InserisciScadenza([this](const QString &sql) { esegui(sql); }, s);
    }
    // Entry 2026/50 stages invoice A/17 for line 5.
    bool Carica(const char *importo, int32_t rigLiv = 5, const Contesto *c = nullptr, int32_t numReg = 50,
        const char *prefisso = "A", const char *numDoc = "17")
    {
        // `c` replaces the context, and with it the user, but the locks still come from `tenute`.
        // This routine gets the lock object and the handle, so the tests call it directly, while
        // CaricaScadPagInApp, which gets neither, runs inside ComeDetentore.
        return CaricaScadDocInApp(c ? *c : ctx, messaggi, tenute.blocchi, tenute.Tieni(2026, numReg), Scad_,
            App, QString::fromLatin1(prefisso), QString::fromLatin1(numDoc), QDate(2026, 1, 15),
            QStringLiteral("Euro"), 2026, numReg, QStringLiteral("01"), QStringLiteral("03"),
            QStringLiteral("101"), Imp(importo), rigLiv);
    }
    // Looks only at year 2026: a due date inserted with another `anno` is not found here.
    QVariant utenteDi(int numProg)
    {
        return valore(
            QStringLiteral("SELECT Utente FROM Scadenze WHERE Anno = 2026 AND NumProg = %1").arg(numProg));
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    BlocchiProva tenute { ctx, messaggi };
};

TEST_P(Staging, SoloLeScadenzeAperteDelDocumentoDelContoEDellaValuta)
{
    // Only number 1 qualifies. Each other row breaks the selection in its own way: already paid, a
    // non-zero NumDist, another account, another currency, another document date, another prefix
    // and number.
    Scadenza({ .numProg = 1 });
    Scadenza({ .numProg = 2, .numRegPag = 9, .annoPag = 2026 });
    Scadenza({ .numProg = 3, .numDist = 4 });
    Scadenza({ .numProg = 4, .conto = "102" });
    Scadenza({ .numProg = 5, .moneta = "USD" });
    Scadenza({ .numProg = 6, .dataDoc = QDate(2026, 1, 16) });
    // A document matched as text "A/1/7" would be mistaken for "A/17"
    Scadenza({ .numProg = 7, .prefisso = "A/1", .numDoc = "7" });
    // An amount of 0 still stages the due date, so the test sees the selection without any
    // allocation.
    ASSERT_TRUE(Carica("0"));
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].numProg, 1);
    EXPECT_EQ(r[0].annoReg, 2026);
    EXPECT_EQ(r[0].numReg, 50);
    EXPECT_EQ(r[0].prefisso, QStringLiteral("A"));
    EXPECT_EQ(r[0].numDoc, QStringLiteral("17"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Staging, DocumentoSenzaScadenzeAperteNonCaricaNiente)
{
    Scadenza({ .numProg = 1, .numRegPag = 9, .annoPag = 2026 });
    // Finding no open due date returns false without a message, and the paid one must not be left
    // held.
    EXPECT_FALSE(Carica("100"));
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
    EXPECT_TRUE(utenteDi(1).isNull());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Staging, ScadenzaTenutaDaAltriNonRicevePagamentoENonVieneRilasciata)
{
    // Due dates held by another user used to be allocated, then paid and released by this one.
    Scadenza({ .numProg = 1, .dataScad = QDate(2026, 2, 28), .utente = "altro" });
    Scadenza({ .numProg = 2, .dataScad = QDate(2026, 3, 31) });
    // The older due date belongs to "altro", so it is passed over. The younger one takes 100 of
    // the 150, and the remaining 50 is assigned to nothing.
    ASSERT_TRUE(Carica("150"));
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), 2u);
    // The row is staged all the same, marked '*', so that the user can see the due date without
    // paying it.
    EXPECT_EQ(r[0].modif.toString(), QStringLiteral("*"));
    EXPECT_EQ(r[0].impPagato, Valuta());
    EXPECT_EQ(r[0].rigLiv, N);
    EXPECT_EQ(r[0].stato, QStringLiteral("A"));
    // the amount goes to the due date this staging holds
    EXPECT_TRUE(r[1].modif.isNull());
    EXPECT_EQ(r[1].impPagato, Imp("100"));
    EXPECT_EQ(r[1].stato, QStringLiteral("C"));
    EXPECT_EQ(utenteDi(1).toString(), QStringLiteral("altro"));
    EXPECT_EQ(utenteDi(2).toString(), QStringLiteral("operatore"));
    // The release deletes all rows of the entry but frees only the due dates it held itself:
    // number 1 keeps its user and its FlStato '4', number 2 goes back to NULL in both columns.
    tenute.ComeDetentore(2026, 50, [&] { RilasciaScadApp(ctx, 2026, 50, Scad_, App); });
    EXPECT_EQ(utenteDi(1).toString(), QStringLiteral("altro"));
    EXPECT_EQ(valore(QStringLiteral("SELECT FlStato FROM Scadenze WHERE NumProg = 1")).toString(),
        QStringLiteral("4"));
    EXPECT_TRUE(utenteDi(2).isNull());
    EXPECT_TRUE(valore(QStringLiteral("SELECT FlStato FROM Scadenze WHERE NumProg = 2")).isNull());
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
}

TEST_P(Staging, SecondoUtenteNonTieneNienteEDSaChiTieneIlDocumento)
{
    Scadenza({ .numProg = 1, .dataScad = QDate(2026, 2, 28) });
    Scadenza({ .numProg = 2, .dataScad = QDate(2026, 3, 31) });
    // The result works as a flag and not as a count: two due dates are open and it is 1, meaning
    // there is something to stage. It becomes 0 once this entry has staged the document, and the
    // repeated call with "a" shows that the case of the prefix does not matter.
    ASSERT_EQ(ContaScadDoc(ctx, messaggi, App, 2026, 50, QStringLiteral("A"), QStringLiteral("17"),
                  QDate(2026, 1, 15)),
        1);
    ASSERT_TRUE(Carica("150"));
    // the same entry asks again for another line: already staged
    EXPECT_EQ(ContaScadDoc(ctx, messaggi, App, 2026, 50, QStringLiteral("a"), QStringLiteral("17"),
                  QDate(2026, 1, 15)),
        0);
    // An entry must not be warned about its own holds.
    EXPECT_TRUE(messaggi.Messaggi().empty());

    // ContaScadDoc used to count other entries' rows, so the window opened empty without a word.
    MenuHostMemoria host2;
    host2.ImpostaUtente(QStringLiteral("secondo"));
    // A copy, so that the first user's context keeps its own host.
    Contesto ctx2 = ctx;
    ctx2.ggMenuClient = &host2;
    EXPECT_EQ(ContaScadDoc(ctx2, messaggi, App, 2026, 51, QStringLiteral("A"), QStringLiteral("17"),
                  QDate(2026, 1, 15)),
        1);
    // Exactly one message for the document, although two due dates are held.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "Le scadenze del documento A/17 del 15/01/2026 sono in uso da operatore (registrazione "
            "50/2026): quelle riservate non possono essere pagate da questa registrazione"));
    // Loading succeeds even though nothing could be held: both rows are staged with the mark,
    // without amount or line, and the 150 stays unassigned.
    ASSERT_TRUE(Carica("150", 7, &ctx2, 51));
    const auto suoi = RigheApp(conn, chiave, QStringLiteral("NumReg = 51"));
    ASSERT_EQ(suoi.size(), 2u);
    for (const RigaApp &a : suoi) {
        EXPECT_EQ(a.modif.toString(), QStringLiteral("*"));
        EXPECT_EQ(a.impPagato, Valuta());
        EXPECT_EQ(a.rigLiv, N);
    }
    EXPECT_EQ(utenteDi(1).toString(), QStringLiteral("operatore"));
    EXPECT_EQ(utenteDi(2).toString(), QStringLiteral("operatore"));
    // the second user's release leaves the first one's holds and staging alone
    tenute.ComeDetentore(2026, 51, [&] { RilasciaScadApp(ctx2, 2026, 51, Scad_, App); });
    EXPECT_EQ(utenteDi(1).toString(), QStringLiteral("operatore"));
    // The two rows left are those of entry 50; the release removed those of entry 51.
    EXPECT_EQ(RigheApp(conn, chiave).size(), 2u);
}

TEST_P(Staging, RiaperturaCaricaTuttiIDocumentiPagati)
{
    // this entry (2026/50) paid instalment 1 with line 3; instalment 2 is paid by 2026/99, 3 is open
    Scadenza(
        { .numProg = 1, .dataScad = QDate(2026, 2, 28), .numRegPag = 50, .annoPag = 2026, .rigLivPag = 3 });
    Scadenza(
        { .numProg = 2, .dataScad = QDate(2026, 3, 31), .numRegPag = 99, .annoPag = 2026, .rigLivPag = 1 });
    Scadenza({ .numProg = 3, .dataScad = QDate(2026, 4, 30) });
    // paid by entry 50 of another year: not this entry's payment
    Scadenza({ .numProg = 4, .prefisso = "B", .numRegPag = 50, .annoPag = 2025, .rigLivPag = 2 });
    // a document whose text joined with "/" equals A/17's cousin
    Scadenza({ .numProg = 5, .prefisso = "A/1", .numDoc = "7" });
    // another currency
    Scadenza({ .numProg = 6, .moneta = "USD" });
    ASSERT_TRUE(tenute.ComeDetentore(2026, 50,
        [&] { return CaricaScadPagInApp(ctx, messaggi, 2026, 50, Scad_, App, QStringLiteral("Euro")); }));
    // Staging starts from the documents this entry has paid, here only A/17, and takes their due
    // dates in the entry's currency. Numbers 1, 2 and 3 come in; 4 and 5 belong to other documents
    // and 6 is in another currency.
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].numProg, 1);
    EXPECT_EQ(r[0].stato, QStringLiteral("C"));
    EXPECT_EQ(r[0].rigLiv, 3);
    EXPECT_EQ(r[0].impPagato, Imp("100"));
    // State '*' means paid by another entry. The row shows its full amount but has no line, so it
    // does not count in the total of any line of this entry.
    EXPECT_EQ(r[1].numProg, 2);
    EXPECT_EQ(r[1].stato, QStringLiteral("*"));
    EXPECT_EQ(r[1].rigLiv, N);
    EXPECT_EQ(r[1].impPagato, Imp("100"));
    EXPECT_EQ(r[2].numProg, 3);
    EXPECT_EQ(r[2].stato, QStringLiteral("A"));
    EXPECT_EQ(r[2].rigLiv, N);
    EXPECT_EQ(r[2].impPagato, Valuta());
    // The '*' in the state and the '*' in Modif are separate marks: a due date paid elsewhere is
    // not one held by another user.
    for (const RigaApp &a : r)
        EXPECT_TRUE(a.modif.isNull());
    // The open instalment is reserved too, since the edited entry may now pay it.
    EXPECT_EQ(utenteDi(3).toString(), QStringLiteral("operatore"));
    EXPECT_TRUE(utenteDi(5).isNull());

    // reopened again: the staging left behind gives back its holds and is replaced
    ASSERT_TRUE(tenute.ComeDetentore(2026, 50,
        [&] { return CaricaScadPagInApp(ctx, messaggi, 2026, 50, Scad_, App, QStringLiteral("Euro")); }));
    // Without the replacement there would be six rows. Without giving back the holds first, the
    // entry could meet its own reservation as a foreign one and mark the row '*'.
    EXPECT_EQ(RigheApp(conn, chiave).size(), 3u);
    for (const RigaApp &a : RigheApp(conn, chiave))
        EXPECT_TRUE(a.modif.isNull());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// More due dates than the staging reads at a time, on dates shared across years and numbers out of
// order: each is staged and held once, and the amount goes to them oldest first across the pages.
TEST_P(Staging, PiuScadenzeDiUnaPaginaOgnunaUnaVoltaDallaPiuVecchia)
{
    // date, year, number
    const std::tuple<QDate, int, int> scadenze[] = { { QDate(2026, 3, 31), 2026, 1 },
        { QDate(2026, 2, 28), 2026, 7 }, { QDate(2026, 2, 28), 2025, 9 }, { QDate(2026, 4, 30), 2025, 2 },
        { QDate(2026, 2, 28), 2026, 3 }, { QDate(2026, 3, 31), 2025, 4 }, { QDate(2026, 5, 31), 2026, 5 } };
    // Three rows share 28/02 and two share 31/03, so the date alone cannot order them: year and
    // number must break the tie.
    for (const auto &[data, anno, numProg] : scadenze)
        Scadenza({ .numProg = numProg, .dataScad = data, .anno = anno });
    // The last argument sets the page to 2 rows, so seven due dates need four pages. The three
    // rows of 28/02 straddle a page boundary, where going on by date alone would skip or repeat
    // one. The 450 pays four due dates in full, leaves 50 for 2026/1 and nothing for the last two.
    ASSERT_TRUE(CaricaScadDocInApp(ctx, messaggi, tenute.blocchi, tenute.Tieni(2026, 50), Scad_, App,
        QStringLiteral("A"), QStringLiteral("17"), QDate(2026, 1, 15), QStringLiteral("Euro"), 2026, 50,
        QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"), Imp("450"), 5, 2));
    // oldest first: 2025/9, 2026/3, 2026/7 (28/02), 2025/4, 2026/1 (31/03), 2025/2, 2026/5
    const std::map<std::pair<int, int>, QString> pagato { { { 2025, 9 }, QStringLiteral("100") },
        { { 2026, 3 }, QStringLiteral("100") }, { { 2026, 7 }, QStringLiteral("100") },
        { { 2025, 4 }, QStringLiteral("100") }, { { 2026, 1 }, QStringLiteral("50") },
        { { 2025, 2 }, QStringLiteral("0") }, { { 2026, 5 }, QStringLiteral("0") } };
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), 7u);
    for (const RigaApp &a : r) {
        SCOPED_TRACE(std::to_string(a.anno) + "/" + std::to_string(a.numProg));
        // `at` throws for a due date that is not in the table, so an unexpected row cannot pass
        // unnoticed.
        const QString atteso = pagato.at({ a.anno, a.numProg });
        EXPECT_EQ(a.impPagato, Imp(atteso.toLatin1().constData()));
        // Only the fully paid rows are closed; 50 and 0 both leave the state "A".
        EXPECT_EQ(a.stato, atteso == u"100" ? QStringLiteral("C") : QStringLiteral("A"));
        EXPECT_TRUE(a.modif.isNull());
    }
    // Due dates that received nothing are held as well, because they are staged too.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Utente = 'operatore'")).toInt(), 7);
}

// The reopening of an entry stages every due date of its documents however many pages they take.
TEST_P(Staging, RiaperturaSuPiuPagine)
{
    // Odd numbers are paid by entry 2026/50 on the line of the same number, even ones are open.
    // The months follow n % 3 (1 falls in March, 2 in April, 3 in February), so the order of dates
    // differs from the order of numbers.
    for (int n = 1; n <= 7; ++n)
        Scadenza({ .numProg = n,
            .dataScad = QDate(2026, 2 + n % 3, 28),
            .numRegPag = n % 2 ? 50 : 0,
            .annoPag = n % 2 ? 2026 : 0,
            .rigLivPag = n % 2 ? n : 0 });
    // Pages of 2 again, so paid and open rows are mixed across four pages.
    ASSERT_TRUE(tenute.ComeDetentore(2026, 50,
        [&] { return CaricaScadPagInApp(ctx, messaggi, 2026, 50, Scad_, App, QStringLiteral("Euro"), 2); }));
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), 7u);
    for (int n = 1; n <= 7; ++n) {
        // The reader sorts by year and number, and the year is the same throughout, so row n - 1
        // holds number n whatever the staging order was.
        EXPECT_EQ(r[n - 1].numProg, n);
        EXPECT_EQ(r[n - 1].stato, n % 2 ? QStringLiteral("C") : QStringLiteral("A")) << n;
        EXPECT_EQ(r[n - 1].rigLiv, n % 2 ? n : N) << n;
    }
}

TEST_P(Staging, RiaperturaSenzaPagamentiNonCaricaNiente)
{
    Scadenza({ .numProg = 1 });
    // Having nothing to reopen counts as success, unlike CaricaScadDocInApp, which returns false
    // when a document has no open due date.
    EXPECT_TRUE(tenute.ComeDetentore(2026, 50,
        [&] { return CaricaScadPagInApp(ctx, messaggi, 2026, 50, Scad_, App, QStringLiteral("Euro")); }));
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
}

TEST_P(Staging, AzzeraPagScadRigaStaccaSoloLaRiga)
{
    Scadenza({ .numProg = 1, .dataScad = QDate(2026, 2, 28) });
    Scadenza({ .numProg = 2, .dataScad = QDate(2026, 3, 31) });
    // The 100 covers the first instalment in full; the second is staged but stays attached to no
    // line.
    ASSERT_TRUE(Carica("100", 5));
    Scadenza({ .numProg = 3, .numDoc = "18" });
    // A second line of the same entry on another document, to show that the reset looks at the
    // line and not just at the entry.
    ASSERT_TRUE(Carica("40", 6, nullptr, 50, "A", "18"));
    tenute.ComeDetentore(2026, 50, [&] { AzzeraPagScadRiga(ctx, App, 2026, 50, 5); });
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].rigLiv, 0);
    EXPECT_EQ(r[0].impPagato, Valuta());
    EXPECT_EQ(r[0].stato, QStringLiteral("A"));
    EXPECT_EQ(r[1].rigLiv, N); // attached to no line: untouched
    EXPECT_EQ(r[2].rigLiv, 6);
    EXPECT_EQ(r[2].impPagato, Imp("40"));
    // the holds stay
    EXPECT_EQ(utenteDi(1).toString(), QStringLiteral("operatore"));
}

TEST_P(Staging, SenzaUtenteNonSiRiservaNiente)
{
    MenuHostMemoria anonimo;
    // With an empty user name there is nobody to record as holder, so the load must refuse instead
    // of staging rows it cannot reserve.
    anonimo.ImpostaUtente(QString());
    Contesto c = ctx;
    c.ggMenuClient = &anonimo;
    Scadenza({ .numProg = 1 });
    EXPECT_FALSE(Carica("100", 5, &c));
    // One message explains the refusal, and neither table is touched.
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
    EXPECT_TRUE(utenteDi(1).isNull());
}

// Regression: an invoice given another customer kept the due dates it had staged of the old one,
// and its posting paid them.
TEST_P(Staging, RilasciaSoloLeScadenzeDiUnAltroConto)
{
    // Varies document, account and entry; Carica cannot be used because its account is fixed at
    // 101.
    const auto carica = [this](const char *numDoc, const char *conto, int32_t numReg) {
        return CaricaScadDocInApp(ctx, messaggi, tenute.blocchi, tenute.Tieni(2026, numReg), Scad_, App,
            QStringLiteral("A"), QString::fromLatin1(numDoc), QDate(2026, 1, 15), QStringLiteral("Euro"),
            2026, numReg, QStringLiteral("01"), QStringLiteral("03"), QString::fromLatin1(conto), Imp("100"),
            5);
    };
    Scadenza({ .numProg = 1 });
    Scadenza({ .numProg = 2, .numDoc = "18", .conto = "102" });
    Scadenza(
        { .numProg = 3, .dataScad = QDate(2026, 3, 31), .numDoc = "18", .conto = "102", .utente = "altro" });
    Scadenza({ .numProg = 4, .numDoc = "19", .conto = "102" });
    ASSERT_TRUE(carica("17", "101", 50));
    // Document 18 has one free due date and one held by "altro"; both are staged, the second with
    // the mark.
    ASSERT_TRUE(carica("18", "102", 50));
    ASSERT_TRUE(carica("19", "102", 51));
    // Three rows for entry 50 and one for entry 51.
    ASSERT_EQ(RigheApp(conn, chiave).size(), 4u);

    // The account passed is the one to keep, 01-03-101: the rows of entry 50 on any other account
    // go.
    tenute.ComeDetentore(2026, 50, [&] {
        RilasciaScadAppAltroConto(
            ctx, 2026, 50, Scad_, App, QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"));
    });
    const auto r = RigheApp(conn, chiave);
    // Numbers 2 and 3 are gone from the staging. Number 4 is on account 102 as well, but it
    // survives because entry 51 staged it.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].numReg, 50);
    EXPECT_EQ(r[0].numProg, 1);
    EXPECT_EQ(r[0].impPagato, Imp("100"));
    // Another entry's staging stays.
    EXPECT_EQ(r[1].numReg, 51);
    EXPECT_EQ(r[1].numProg, 4);
    EXPECT_EQ(utenteDi(1).toString(), QStringLiteral("operatore"));
    // Leaving the staging also frees the due date, so that another entry can pay it.
    EXPECT_TRUE(utenteDi(2).isNull());
    EXPECT_TRUE(valore(QStringLiteral("SELECT FlStato FROM Scadenze WHERE NumProg = 2")).isNull());
    // Another user's hold is his.
    EXPECT_EQ(utenteDi(3).toString(), QStringLiteral("altro"));
    EXPECT_EQ(utenteDi(4).toString(), QStringLiteral("operatore"));
}

INSTANTIATE_TEST_SUITE_P(Motori, Staging, PN_MOTORI_DB);

// --- allocation ----------------------------------------------------------------------------------

struct CasoRiparto
{
    // Becomes part of the test name, so it may hold only characters that gtest accepts there.
    const char *nome;
    std::vector<const char *> dovuti; // oldest first
    const char *importo;
    int rigLiv;
    // per due date: paid, state, line (0: attached to no line)
    std::vector<std::tuple<const char *, const char *, int>> attesi;
};

const CasoRiparto CasiRiparto[] = {
    { "CentoCinquantaSuTreDaCento", { "100", "100", "100" }, "150", 5,
        { { "100", "C", 5 }, { "50", "A", 5 }, { "0", "A", 0 } } },
    { "EccedenzaPersa", { "100", "100" }, "300", 5, { { "100", "C", 5 }, { "100", "C", 5 } } },
    { "NotaDiCreditoParziale", { "-100" }, "30", 5, { { "-30", "A", 5 } } },
    { "NotaDiCreditoChiusa", { "-100" }, "100", 5, { { "-100", "C", 5 } } },
    { "ScadenzaZero", { "0", "100" }, "50", 5, { { "0", "C", 0 }, { "50", "A", 5 } } },
    { "FatturaSenzaImporto", { "100", "0" }, "0", 0, { { "0", "A", 0 }, { "0", "C", 0 } } },
    { "RigaZeroConImporto", { "100", "100" }, "150", 0, { { "100", "C", 0 }, { "50", "A", 0 } } },
};

class Riparto : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRiparto>>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the body of the test does not run when the engine
        // cannot be opened.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        ctx.ggMenuClient = &host;
    }
    // gtest calls TearDown after a skipped SetUp too, so Chiudi also runs when Apri returned
    // false.
    void TearDown() override { Chiudi(); }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    BlocchiProva tenute { ctx, messaggi };
};

TEST_P(Riparto, PiuVecchieAPrima)
{
    const CasoRiparto &c = std::get<1>(GetParam());
    const int n = static_cast<int>(c.dovuti.size());
    // numbered against their order of due date, so the order can only come from the date
    for (int i = 0; i < n; ++i)
        InserisciScadenza([this](const QString &sql) { esegui(sql); },
            { .numProg = n - i,
                .importo = c.dovuti[static_cast<size_t>(i)],
                .dataScad = QDate(2026, 2 + i, 10) });
    ASSERT_TRUE(CaricaScadDocInApp(ctx, messaggi, tenute.blocchi, tenute.Tieni(2026, 50),
        QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"), QStringLiteral("A"), QStringLiteral("17"),
        QDate(2026, 1, 15), QStringLiteral("Euro"), 2026, 50, QStringLiteral("01"), QStringLiteral("03"),
        QStringLiteral("101"), Imp(c.importo), c.rigLiv));
    const auto r = RigheApp(conn, chiave);
    ASSERT_EQ(r.size(), c.attesi.size());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Undoes the reversed numbering: for n = 3 the oldest due date, i = 0, is in row 2.
        const RigaApp &a = r[static_cast<size_t>(n - 1 - i)]; // rows come by NumProg
        const auto &[pagato, stato, riga] = c.attesi[static_cast<size_t>(i)];
        EXPECT_EQ(a.importoScad, Imp(c.dovuti[static_cast<size_t>(i)]));
        EXPECT_EQ(a.impPagato, Imp(pagato));
        EXPECT_EQ(a.stato, QString::fromLatin1(stato));
        // The table of cases writes 0 for a row without a line, while the staging stores
        // RigLivNessuna.
        EXPECT_EQ(a.rigLiv, riga ? riga : N);
        EXPECT_TRUE(a.modif.isNull());
    }
    // Each staged due date is held by the current user, including those that got no amount.
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT Utente, FlStato FROM Scadenze"));
    while (q.next()) {
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("operatore"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("4"));
    }
}

// The engine goes in front because the same case runs on both, and gtest needs distinct names made
// of letters, digits and underscores.
std::string NomeRiparto(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoRiparto>> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome;
}

// Seven cases on two engines make fourteen tests.
INSTANTIATE_TEST_SUITE_P(Scadenze, Riparto,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRiparto)),
    NomeRiparto);

} // namespace
