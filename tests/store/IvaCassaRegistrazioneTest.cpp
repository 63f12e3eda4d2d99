// Whether an invoice or a variation note falls under VAT on a cash basis, on both engines.

#include "store/IvaCassaRegistrazione.h"
#include "ProvaStore.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <functional>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::D;

// The counterpart's account, as the header holds it, and the registrations of the invoices the
// notes refer to: each line 1 on that account unless told otherwise.
const QString ContoCF = QStringLiteral("4001001");

// Each entry becomes one MovPnTes header and two MovPnDett lines in InserisciRegistrazioni. The
// optional texts are pointers so that nullptr can stand for SQL Null, which is distinct from an
// empty string.
struct Registrazione
{
    int anno, numReg;
    const char *preDoc; // nullptr = Null
    const char *numDoc;
    const char *dataDoc;
    const char *ivaPerCassa; // nullptr = Null
    // Which of the two detail lines carries conto; the other gets "900". It must be 1 or 2, or the
    // account is written on neither line.
    int riga;
    const char *conto;
};

// The pair anno, numReg identifies an entry and ties its header to its lines, so it must not
// repeat. For A/20 the winner is 2021/40, the only "S" of the four: it is neither the first nor
// the last inserted, and 2019/50 has a higher number in an older year, so ordering by number alone
// would answer "N".
const Registrazione Registrazioni[] = {
    { 2021, 1, "A", "15", "2021-03-10", "S", 1, "001" },
    { 2021, 2, "A", "16", "2021-03-10", "N", 1, "001" },
    { 2021, 3, "A", "17", "2021-03-10", nullptr, 1, "001" },
    { 2021, 5, "A", "18", "2021-03-10", "S", 2, "001" }, // the account on line 2 only
    { 2021, 6, "A", "19", "2021-03-10", "N", 1, "002" }, // another counterpart
    { 2021, 7, nullptr, "30", "2021-03-10", "S", 1, "001" }, // an empty prefix is stored as Null
    // One invoice registered several times: the latest year and number decide.
    { 2020, 10, "A", "20", "2021-01-05", "N", 1, "001" },
    { 2021, 40, "A", "20", "2021-01-05", "S", 1, "001" },
    { 2021, 11, "A", "20", "2021-01-05", "N", 1, "001" },
    { 2019, 50, "A", "20", "2021-01-05", "N", 1, "001" },
    // Invoices more than a year old by the deciding date.
    { 2020, 20, "A", "40", "2020-03-10", "S", 1, "001" },
    { 2020, 21, "A", "29", "2020-02-29", "S", 1, "001" },
};

// An ordinary invoice inside the regime from 01/01/2021, open-ended, with nothing that excludes it.
DocumentoIvaCassa fattura()
{
    // The baseline must answer "S" by the company rule, because most exclusion cases change a
    // single field and expect "N". A change here that excluded the invoice would let those cases
    // pass for the wrong reason.
    DocumentoIvaCassa d;
    d.psIvaCassaDisabil = QStringLiteral("N");
    d.psPartIva = QStringLiteral("01234567890");
    d.psIntraCee = d.psRevCharge = d.psImportNoCee = d.psImportAutRsm = d.psFattDett = d.psRegimeMargine
        = QStringLiteral("N");
    d.pdDataRif = D(15, 6, 2021);
    // The regime limits are dd/MM/yyyy text, whereas pdDataRif is a date value. The end,
    // psIvaCassaA, is not set here, which leaves the regime open.
    d.psIvaCassaDa = QStringLiteral("01/01/2021");
    return d;
}

// A variation note of 15/06/2021 inside the regime 01/01/2021 - 31/12/2021, referring to the
// invoice A/15 of 10/03/2021, registered under VAT on a cash basis.
DocumentoIvaCassa nota()
{
    // Starting from fattura() keeps the company rule at "S", so a note whose invoice is not found
    // answers "S" unless the case also adds an exclusion. Many note cases use this to show which
    // of the two rules decided.
    DocumentoIvaCassa d = fattura();
    d.psIvaCassaA = QStringLiteral("31/12/2021");
    d.pbNotaVar = true;
    // The account in one piece: 4001001 is the '40', '01' and "001" that the detail lines hold in
    // three separate columns.
    d.psContoCF = ContoCF;
    d.psPreDoc = QStringLiteral("A");
    d.psNumDoc = QStringLiteral("15");
    d.pdDataDoc = D(10, 3, 2021);
    return d;
}

struct CasoIvaCassa
{
    const char *nome;
    // A function rather than a ready document, so each test builds its own copy when it runs and
    // states only its differences from fattura() or nota().
    std::function<DocumentoIvaCassa()> documento;
    // The answer is text with three outcomes: "S", "N", or empty when the invoice was registered
    // with a Null flag.
    const char *atteso;
};

const CasoIvaCassa Casi[] = {
    // Ordinary invoices: the company rule.
    { "FatturaPrimoGiornoRegime",
        [] {
            auto d = fattura();
            // For an invoice both limits belong to the regime: 01/01/2021 and 31/12/2021 answer
            // "S", while one day outside on either side answers "N".
            d.pdDataRif = D(1, 1, 2021);
            return d;
        },
        "S" },
    { "FatturaPrimaDelRegime",
        [] {
            auto d = fattura();
            d.pdDataRif = D(31, 12, 2020);
            return d;
        },
        "N" },
    { "FatturaUltimoGiornoRegime",
        [] {
            auto d = fattura();
            d.psIvaCassaA = QStringLiteral("31/12/2021");
            d.pdDataRif = D(31, 12, 2021);
            return d;
        },
        "S" },
    { "FatturaDopoIlRegime",
        [] {
            auto d = fattura();
            d.psIvaCassaA = QStringLiteral("31/12/2021");
            d.pdDataRif = D(1, 1, 2022);
            return d;
        },
        "N" },
    { "FatturaSenzaRegime",
        [] {
            auto d = fattura();
            d.psIvaCassaDa.clear();
            return d;
        },
        "N" },
    { "FatturaReverseChargeM",
        [] {
            auto d = fattura();
            d.psRevCharge = QStringLiteral("m");
            return d;
        },
        "N" },
    { "FatturaReverseChargeS",
        [] {
            auto d = fattura();
            d.psRevCharge = QStringLiteral("S");
            return d;
        },
        "N" },
    { "FatturaIntraCee",
        [] {
            auto d = fattura();
            d.psIntraCee = QStringLiteral("s");
            return d;
        },
        "N" },
    { "FatturaImportNoCee",
        [] {
            auto d = fattura();
            d.psImportNoCee = QStringLiteral("S");
            return d;
        },
        "N" },
    { "FatturaImportAutRsm",
        [] {
            auto d = fattura();
            d.psImportAutRsm = QStringLiteral("S");
            return d;
        },
        "N" },
    { "FatturaFattDett",
        [] {
            auto d = fattura();
            d.psFattDett = QStringLiteral("S");
            return d;
        },
        "N" },
    { "FatturaRegimeMargine",
        [] {
            auto d = fattura();
            d.psRegimeMargine = QStringLiteral("S");
            return d;
        },
        "N" },
    { "FatturaSplitPayment",
        [] {
            auto d = fattura();
            d.pbSplitPay = true;
            return d;
        },
        "N" },
    { "FatturaSenzaPartitaIva",
        [] {
            auto d = fattura();
            // Blanks alone count as no VAT number, the same as an empty text.
            d.psPartIva = QStringLiteral("  ");
            return d;
        },
        "N" },
    { "FatturaControparteEsclusa",
        [] {
            auto d = fattura();
            d.psIvaCassaDisabil = QStringLiteral("s");
            return d;
        },
        "N" },

    // Variation notes: the regime's limits lie outside.
    { "NotaPrimoGiornoRegime",
        [] {
            auto d = nota();
            // The same day answers "S" for an ordinary invoice. For a note in a regime with both
            // dates, the first and last days are already outside.
            d.pdDataRif = D(1, 1, 2021);
            d.pdDataDoc = D(1, 1, 2021);
            return d;
        },
        "N" },
    { "NotaUltimoGiornoRegime",
        [] {
            auto d = nota();
            // The note still refers to A/15, registered "S", yet the answer is "N": the regime
            // limits take precedence over the registration.
            d.pdDataRif = D(31, 12, 2021);
            return d;
        },
        "N" },
    { "NotaSoloInizioRegimeNelPrimoGiorno",
        [] {
            auto d = nota();
            // Without an end date the first day is accepted, although NotaPrimoGiornoRegime
            // refuses that day when the regime is closed.
            d.psIvaCassaA.clear();
            d.pdDataRif = D(1, 1, 2021);
            d.pdDataDoc = D(10, 3, 2021);
            return d;
        },
        "S" },

    // Variation notes: the registration of the invoice decides.
    { "NotaFatturaRegistrataS", [] { return nota(); }, "S" },
    { "NotaFatturaRegistrataN",
        [] {
            auto d = nota();
            // The company rule would answer "S" here, so "N" can only come from registration
            // 2021/2.
            d.psNumDoc = QStringLiteral("16");
            return d;
        },
        "N" },
    { "NotaFatturaRegistrataNull",
        [] {
            auto d = nota();
            // A Null flag on a registration that was found is passed on as empty text. It does not
            // count as a missing registration, which would fall back to the company rule and
            // answer "S".
            d.psNumDoc = QStringLiteral("17");
            return d;
        },
        "" },
    { "NotaFatturaRegistrataNonDecideLaDitta",
        [] {
            auto d = nota();
            d.psRevCharge = QStringLiteral("S"); // the company rule would say "N"
            return d;
        },
        "S" },
    { "NotaPrefissoENumeroSenzaMaiuscole",
        [] {
            auto d = nota();
            d.psPreDoc = QStringLiteral("a");
            return d;
        },
        "S" },
    { "NotaContoConTrattini",
        [] {
            auto d = nota();
            d.psContoCF = QStringLiteral("40-01-001");
            return d;
        },
        "S" },
    { "NotaPrefissoVuoto",
        [] {
            auto d = nota();
            d.psPreDoc.clear();
            d.psNumDoc = QStringLiteral("30");
            // In SQL an equality with Null never matches, so an empty prefix needs a condition of
            // its own. Reverse charge makes the company rule say "N", hence "S" proves that
            // registration 2021/7 was found.
            d.psRevCharge = QStringLiteral("S");
            return d;
        },
        "S" },
    // The registration was chosen by whatever row the database returned first.
    { "NotaPiuRegistrazioniDecideLUltima",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("20");
            d.pdDataDoc = D(5, 1, 2021);
            return d;
        },
        "S" },

    // Variation notes: no registration of the invoice, the company rule.
    { "NotaFatturaNonRegistrata",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("99");
            return d;
        },
        "S" },
    { "NotaFatturaNonRegistrataEsclusa",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("99");
            d.psRevCharge = QStringLiteral("S");
            return d;
        },
        "N" },
    { "NotaFatturaSoloSullaRigaDue",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("18");
            d.pbSplitPay = true;
            return d;
        },
        "N" },
    { "NotaFatturaDiUnAltroConto",
        [] {
            auto d = nota();
            // A/19 is registered "N" under account 002. Matching it without regard to the account
            // would answer "N" instead of the company rule's "S".
            d.psNumDoc = QStringLiteral("19");
            return d;
        },
        "S" },
    { "NotaFatturaAltraData",
        [] {
            auto d = nota();
            d.pdDataDoc = D(11, 3, 2021);
            // A/15 is registered a day earlier with "S". Split payment makes the fallback "N", so
            // a search that ignored the document date would be noticed.
            d.pbSplitPay = true;
            return d;
        },
        "N" },

    // Variation notes on an invoice of 10/03/2020: the year ran out on 10/03/2021.
    { "NotaScadutaSenzaProcedura",
        [] {
            auto d = nota();
            // Registration 2020/20 says "S", but the note of 15/06/2021 comes after the year has
            // run out, and that outweighs the registration.
            d.psNumDoc = QStringLiteral("40");
            d.pdDataDoc = D(10, 3, 2020);
            return d;
        },
        "N" },
    { "NotaScadutaProceduraInCorso",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("40");
            d.pdDataDoc = D(10, 3, 2020);
            // To keep an expired note in the regime, the procedure must have begun by the day the
            // year ran out, 10/03/2021, and still be running on the note's date, 15/06/2021.
            d.psProcConcDa = QStringLiteral("01/03/2021");
            d.psProcConcA = QStringLiteral("30/06/2021");
            return d;
        },
        "S" },
    { "NotaScadutaProceduraNeiLimiti",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("40");
            d.pdDataDoc = D(10, 3, 2020);
            // Both limits are inclusive: the procedure starts on the very day of expiry and ends
            // on the very day of the note. The next two cases move one limit past its boundary, a
            // start on 11/03 and an end on 14/06, and answer "N".
            d.psProcConcDa = QStringLiteral("10/03/2021");
            d.psProcConcA = QStringLiteral("15/06/2021");
            return d;
        },
        "S" },
    { "NotaScadutaProceduraIniziataDopo",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("40");
            d.pdDataDoc = D(10, 3, 2020);
            d.psProcConcDa = QStringLiteral("11/03/2021");
            return d;
        },
        "N" },
    { "NotaScadutaProceduraFinita",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("40");
            d.pdDataDoc = D(10, 3, 2020);
            d.psProcConcDa = QStringLiteral("01/01/2021");
            d.psProcConcA = QStringLiteral("14/06/2021");
            return d;
        },
        "N" },
    // A procedure with no end date counted as ended on 01/01/100, so it never applied.
    { "NotaScadutaProceduraSenzaFine",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("40");
            d.pdDataDoc = D(10, 3, 2020);
            d.psProcConcDa = QStringLiteral("01/01/2021");
            return d;
        },
        "S" },

    // An invoice of 29/02/2020: the year runs out on 01/03/2021.
    { "Nota29FebbraioIlGiornoPrima",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("29");
            d.pdDataDoc = D(29, 2, 2020);
            // Adding a year with QDate::addYears would give 28/02/2021 and make this note expired.
            // The day must still be within the year.
            d.pdDataRif = D(28, 2, 2021);
            return d;
        },
        "S" },
    { "Nota29FebbraioScaduta",
        [] {
            auto d = nota();
            d.psNumDoc = QStringLiteral("29");
            d.pdDataDoc = D(29, 2, 2020);
            // The day on which the year runs out already counts as expired, so the note has to be
            // dated before it.
            d.pdDataRif = D(1, 3, 2021);
            return d;
        },
        "N" },
};

class IvaCassa : public DbProvaCaso, public ::testing::TestWithParam<std::tuple<MotoreProva, CasoIvaCassa>>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so nothing is inserted without a connection. GoogleTest
        // still calls TearDown after a skip, so Chiudi() also runs when Apri() has failed.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        InserisciRegistrazioni();
    }
    void TearDown() override { Chiudi(); }

    void InserisciRegistrazioni()
    {
        const Utilita &u = ggUtil();
        for (const Registrazione &r : Registrazioni) {
            // Yields a complete SQL literal, either quoted text or the bare word NULL. Its
            // placeholders therefore have no quotes in the statement, unlike '%5' for the date,
            // which is always present.
            const auto testo = [&](const char *t) {
                return t ? u.FormatSql(QString::fromLatin1(t), tiposql::Testo) : QStringLiteral("NULL");
            };
            esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, PreDoc, NumDoc, DataDoc, IvaPerCassa) "
                                  "VALUES (%1, %2, %3, %4, '%5', %6)")
                       .arg(r.anno)
                       .arg(r.numReg)
                       .arg(testo(r.preDoc), testo(r.numDoc), QString::fromLatin1(r.dataDoc),
                           testo(r.ivaPerCassa)));
            for (int riga = 1; riga <= 2; ++riga) {
                const bool sulConto = riga == r.riga;
                esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, "
                                      "MastroPartita, ContoPartita) VALUES (%1, %2, %3, '40', '01', %4)")
                           .arg(r.anno)
                           .arg(r.numReg)
                           .arg(riga)
                           .arg(testo(sulConto ? r.conto : "900")));
            }
        }
    }

    MessaggiScriptati messaggi;
};

TEST_P(IvaCassa, Esito)
{
    const CasoIvaCassa &c = std::get<1>(GetParam());
    // The empty expectation accepts a null QString too, since Qt compares null and empty strings
    // as equal.
    EXPECT_EQ(IvaCassaDocumento(ctx, messaggi, c.documento()), QString::fromLatin1(c.atteso));
    // A trapped error also answers "N", so without this check a failed read would pass unnoticed
    // in every case that expects "N".
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Casi, IvaCassa,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(Casi)),
    [](const auto &info) {
        // The suffix keeps names unique across engines, as in NotaFatturaRegistrataS_Sqlite.
        // GoogleTest requires unique names made of letters, digits and underscores, which also
        // binds every nome in the table.
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// Failures after the first checks are shown and answer "N".
class IvaCassaErrori : public DbProva
{
protected:
    MessaggiScriptati messaggi;
};

TEST_P(IvaCassaErrori, DataDelRegimeNonValida)
{
    DocumentoIvaCassa d = fattura();
    // A well-formed text for a day that does not exist. The same invoice with a valid start
    // answers "S", so the "N" comes from the error.
    d.psIvaCassaDa = QStringLiteral("31/02/2021");
    EXPECT_EQ(IvaCassaDocumento(ctx, messaggi, d), QStringLiteral("N"));
    // ASSERT rather than EXPECT, so the test stops here instead of asking for the last message of
    // an empty list.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

TEST_P(IvaCassaErrori, LetturaFallitaDellaNota)
{
    // The note passes the checks that precede the read and then needs the detail lines, so the
    // missing table makes the query itself fail.
    esegui(QStringLiteral("DROP TABLE MovPnDett"));
    EXPECT_EQ(IvaCassaDocumento(ctx, messaggi, nota()), QStringLiteral("N"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

TEST_P(IvaCassaErrori, ControparteEsclusaNonLeggeNulla)
{
    esegui(QStringLiteral("DROP TABLE MovPnDett"));
    DocumentoIvaCassa d = nota();
    // The empty VAT number is what excludes the counterpart here. With the table gone any read of
    // the registration would leave a message, so the empty list shows that this check comes before
    // the query.
    d.psPartIva.clear();
    EXPECT_EQ(IvaCassaDocumento(ctx, messaggi, d), QStringLiteral("N"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, IvaCassaErrori, PN_MOTORI_DB);

} // namespace
