// The customer and supplier VAT progressives that the VAT update run moves once per entry.

#include "aggiva/ProgressiviIvaClienti.h"
#include "aggiva/DittaIvaProva.h"
#include "aggiva/ProvaAggIva.h"
#include "platform/util/ErroreVb.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

// The order matters: riga reports columns in this sequence and QStringList compares element by
// element, so the expected lists below follow it. A column left out of this array would change
// without these tests noticing.
const char *const kColonnePdc[] = { "Imponibile", "Imposta", "Esente", "NumFat", "CFImpon", "CFImposta",
    "CFEsente", "CFNonImpon", "CFImpNonEsposto", "FornImpSenzaSepDic", "ImponRifAnnoPrec",
    "ImpostaRifAnnoPrec", "EsenteRifAnnoPrec", "NonImponRifAnnoPrec", "ImpNonEspostoRifAnnoPrec",
    "FornImpSenzaSepDicAnnoPrec" };

// The texts are read as Latin-1, which suits the plain ASCII "Column=value" entries.
QStringList Lista(std::initializer_list<const char *> testi)
{
    QStringList l;
    for (const char *t : testi)
        l << QString::fromLatin1(t);
    return l;
}

// A sales causal, a customer with its account, two VAT codes and one book.
void DittaVendite(DittaIvaProva &d)
{
    // The defaults supply causal FV and VAT code 22, the same codes that Movimento and RigaIva use
    // by default.
    d.causale({});
    d.iva({});
    // Type "2" sends the amount to the Esente columns, where type "0" feeds Imponibile and
    // Imposta.
    d.iva({ .codice = "E2", .tipoIva = "2" });
    d.conto("06", "01", "0001", "C");
    // Both years get a book and a summary because one test registers in 2026 a document dated
    // 2025. The empty prefix matches the entry's default preProt.
    d.libro(2025, "V", "", "A1");
    d.libro(2026, "V", "", "A1");
    d.riepilogo(2025, "A1", "T");
    d.riepilogo(2026, "A1", "T");
}

// A sale of 100 + 22 VAT and 50 exempt to customer 06.01.0001.
void Vendita(DittaIvaProva &d, DittaIvaProva::Movimento m = {})
{
    d.movimento(m);
    d.rigaUno(m.anno, m.numReg, "C", "06", "01", "0001");
    d.rigaIva(m.anno, m.numReg, {});
    // The tax has to be set to "0" explicitly; otherwise the default of 22 would be added to the
    // exempt row.
    d.rigaIva(m.anno, m.numReg, { .riga = 2, .iva = "E2", .imponibile = "50", .imposta = "0" });
}

class ProgressiviClienti : public DbProva
{
protected:
    // The lambda captures the fixture and runs only when a builder method is called, so the
    // database need not be open while this member is initialized.
    DittaIvaProva ditta { [this](const QString &s) { esegui(s); } };

    // Reads one column of one progressive row as text. cliCoint is part of the key: "N" selects
    // the account's own row and "S" the row it gets as a member of a co-holder group. The ledger
    // is fixed at 01.
    QString pdc(
        int anno, const char *conto, const char *cliCoint, const char *colonna, const char *gruppo = "06")
    {
        return Valore(conn, chiave, QStringLiteral("PdcProgIva"), QString::fromLatin1(colonna),
            QStringLiteral(
                "Anno = %1 AND CoPartGruppo = '%2' AND CoPartMastro = '01' AND CoPartConto = '%3' AND "
                "CliCoint = '%4'")
                .arg(anno)
                .arg(QString::fromLatin1(gruppo), QString::fromLatin1(conto), QString::fromLatin1(cliCoint)));
    }
    // The row's columns of kColonnePdc, as "Column=value" for the non-zero ones; "-" when missing.
    QStringList riga(int anno, const char *conto, const char *cliCoint, const char *gruppo = "06")
    {
        // Probing a key column separates a missing row, returned as "-", from a row whose amounts
        // are all zero, returned as an empty list. The tests rely on that difference after a
        // de-update.
        if (pdc(anno, conto, cliCoint, "Anno", gruppo) == QLatin1String("-"))
            return { QStringLiteral("-") };
        QStringList r;
        for (const char *c : kColonnePdc) {
            const QString v = pdc(anno, conto, cliCoint, c, gruppo);
            // The comparison is on text, so it depends on Valore giving zero exactly as "0".
            if (v != QLatin1String("0"))
                r << QString::fromLatin1(c) + QLatin1Char('=') + v;
        }
        return r;
    }
    using DbProva::esegui;
};

// The entry has two VAT rows but counts as one invoice: 100 and 22 come from the first, 50 from
// the exempt second, and NumFat moves by 1.
TEST_P(ProgressiviClienti, VenditaMuoveLaRigaDellAnnoEDisaggiornataTornaAZero)
{
    DittaVendite(ditta);
    Vendita(ditta);
    // An empty string is the success result and anything else is the error text, so ASSERT stops
    // the test before it reads progressives that were never moved.
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    EXPECT_EQ(riga(2025, "0001", "N"),
        Lista({ "Imponibile=100", "Imposta=22", "Esente=50", "NumFat=1", "CFImpon=100", "CFImposta=22",
            "CFEsente=50" }));
    EXPECT_EQ(StatoIvaDi(conn, chiave, 2025, 1), QStringLiteral("A"));
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "-")), QString());
    // the row stays, holding 0
    EXPECT_EQ(riga(2025, "0001", "N"), QStringList());
    // Together with the empty list above, this shows that "-" subtracts from the row and does not
    // delete it.
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("PdcProgIva"), QStringLiteral("1 = 1")), 1);
}

TEST_P(ProgressiviClienti, PiuEMenoRipristinanoImportiENumeroFatture)
{
    DittaVendite(ditta);
    // The row starts with amounts that have cents and with seven invoices, so an update that
    // overwrites instead of adding, or that loses a cent on the way back, would show.
    esegui(QStringLiteral("INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                          "CliCoint, Imponibile, "
                          "Imposta, Esente, NumFat, CFImpon, CFImposta, ImponRifAnnoPrec) VALUES (2025, 'C', "
                          "'06', '01', '0001', "
                          "'N', 1000.11, 220.02, 3.3, 7, 999.99, 219.98, 12.5)"));
    Vendita(ditta, { .rifAnniPrec = "S" });
    // Taken after the seed and before the run, so the last check compares the restored row with
    // its real starting values.
    const QStringList prima = riga(2025, "0001", "N");
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    // From the seed: 7 + 1 = 8 invoices, 1000.11 + 100 = 1100.11 taxable, and 12.5 + 100 = 112.5
    // in the earlier-years column, which moves because rifAnniPrec is "S".
    EXPECT_EQ(pdc(2025, "0001", "N", "NumFat"), QStringLiteral("8"));
    EXPECT_EQ(pdc(2025, "0001", "N", "Imponibile"), QStringLiteral("1100.11"));
    EXPECT_EQ(pdc(2025, "0001", "N", "ImponRifAnnoPrec"), QStringLiteral("112.5"));
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "-")), QString());
    EXPECT_EQ(riga(2025, "0001", "N"), prima);
}

TEST_P(ProgressiviClienti, DocumentoDiDicembreNellAnnoIvaSuccessivoMuoveDueRighe)
{
    DittaVendite(ditta);
    // Registered on 10 January 2026 but dated 20 December 2025, so registration year and document
    // year differ.
    Vendita(ditta, { .anno = 2026, .numReg = 4, .dataReg = "2026-01-10", .dataDoc = "2025-12-20" });
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2026, 4, "2026-01-10", "+")), QString());
    // The VAT totals and the invoice count go to the registration year, 2026, while the CF columns
    // go to the document year, 2025. In the other tests both fall in one row, which hides the
    // split.
    EXPECT_EQ(riga(2026, "0001", "N"), Lista({ "Imponibile=100", "Imposta=22", "Esente=50", "NumFat=1" }));
    EXPECT_EQ(riga(2025, "0001", "N"), Lista({ "CFImpon=100", "CFImposta=22", "CFEsente=50" }));
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2026, 4, "2026-01-10", "-")), QString());
    // Both rows must come back to zero; an empty list means that the row is still there, unlike
    // "-".
    EXPECT_EQ(riga(2026, "0001", "N"), QStringList());
    EXPECT_EQ(riga(2025, "0001", "N"), QStringList());
}

TEST_P(ProgressiviClienti, RiferitaAdAnniPrecedentiMuoveAncheLeColonneDegliAnniPrecedenti)
{
    DittaVendite(ditta);
    // With ImpIvaNonEsp set, taxable and tax are kept together in the CF columns as one amount of
    // VAT not shown separately.
    ditta.iva({ .codice = "NE", .tipoIva = "0", .impIvaNonEsp = "S" });
    // The lower-case "s" checks that the flag is read without regard to case.
    Vendita(ditta, { .rifAnniPrec = "s" });
    ditta.rigaIva(2025, 1, { .riga = 3, .iva = "NE", .imponibile = "10", .imposta = "2.2" });
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    // The third row of 10 + 2.2 raises Imponibile to 110 and Imposta to 24.2, but CFImpon and
    // CFImposta stay at 100 and 22: its 12.2 goes whole to CFImpNonEsposto. The earlier-years
    // columns repeat the CF split and not the VAT totals.
    EXPECT_EQ(riga(2025, "0001", "N"),
        Lista({ "Imponibile=110", "Imposta=24.2", "Esente=50", "NumFat=1", "CFImpon=100", "CFImposta=22",
            "CFEsente=50", "CFImpNonEsposto=12.2", "ImponRifAnnoPrec=100", "ImpostaRifAnnoPrec=22",
            "EsenteRifAnnoPrec=50", "ImpNonEspostoRifAnnoPrec=12.2" }));
}

TEST_P(ProgressiviClienti, TreCointestatariDannoTreRigheConIlTotaleIntero)
{
    DittaVendite(ditta);
    // DittaVendite has already inserted the account without a group, so it is changed in place.
    esegui(QStringLiteral("UPDATE PianoConti SET Cointest = 'G1' WHERE Conto = '0001'"));
    ditta.conto("06", "01", "0101", "C");
    ditta.conto("06", "01", "0102", "C");
    ditta.conto("04", "01", "0103", "F");
    // a member missing from the chart of accounts gets no row
    ditta.cointestatari("G1",
        { { "06", "01", "0101" }, { "06", "01", "0102" }, { "04", "01", "0103" }, { "06", "01", "0999" } });
    Vendita(ditta);
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    // Every member gets the full 100, 22 and 50, not a third of them, and only in the CF columns:
    // the VAT totals and the invoice count stay with the invoiced account.
    const QStringList cf = Lista({ "CFImpon=100", "CFImposta=22", "CFEsente=50" });
    EXPECT_EQ(riga(2025, "0101", "S"), cf);
    EXPECT_EQ(riga(2025, "0102", "S"), cf);
    EXPECT_EQ(riga(2025, "0103", "S", "04"), cf);
    // a member's row is of the member's own account kind
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("PdcProgIva"),
                  QStringLiteral("PartTipo = 'F' AND CoPartConto = '0103' AND CliCoint = 'S'")),
        1);
    // Four members are listed but three rows are expected, since 0999 is not in the chart.
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("PdcProgIva"), QStringLiteral("CliCoint = 'S'")), 3);
    // The invoiced account keeps its full row; the members' amounts are added beside it and not
    // taken from it.
    EXPECT_EQ(riga(2025, "0001", "N"),
        Lista({ "Imponibile=100", "Imposta=22", "Esente=50", "NumFat=1", "CFImpon=100", "CFImposta=22",
            "CFEsente=50" }));
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "-")), QString());
    EXPECT_EQ(riga(2025, "0101", "S"), QStringList());
    EXPECT_EQ(riga(2025, "0103", "S", "04"), QStringList());
}

TEST_P(ProgressiviClienti, ContoDellaRigaUnoQuandoLaRigaIvaNonLoHa)
{
    DittaVendite(ditta);
    ditta.conto("06", "01", "0002", "C");
    ditta.movimento({});
    ditta.rigaUno(2025, 1, "C", "06", "01", "0002");
    ditta.rigaIva(2025, 1, { .gruppo = "", .conto = "" });
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    EXPECT_EQ(pdc(2025, "0002", "N", "Imponibile"), QStringLiteral("100"));
    EXPECT_EQ(pdc(2025, "0001", "N", "Imponibile"), QStringLiteral("-"));
}

TEST_P(ProgressiviClienti, TotaliAZeroContanoComunqueLaFattura)
{
    DittaVendite(ditta);
    // Type "5" feeds none of the amount columns, although the row still holds 100 and 22.
    ditta.iva({ .codice = "X5", .tipoIva = "5" });
    ditta.movimento({});
    ditta.rigaIva(2025, 1, { .iva = "X5" });
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    // The row is created for the invoice count alone, so zero totals must not be used as a reason
    // to skip the entry.
    EXPECT_EQ(riga(2025, "0001", "N"), Lista({ "NumFat=1" }));
}

// The engine is the only parameter of this suite, so every test above runs once for each engine in
// PN_MOTORI_DB.
INSTANTIATE_TEST_SUITE_P(Motori, ProgressiviClienti, PN_MOTORI_DB);

// --- which causal types count --------------------------------------------------------------

struct CasoCausale
{
    const char *nome;
    const char *tipoCausale;
    const char *tipoReg;
    const char *splitPay;
    bool contata;
};

// Sales, purchases, their suspended forms and takings count, in either letter case. Collections
// and payments, IS and PS, do not count, with or without split payment, nor do general and untyped
// causals.
const CasoCausale CasiCausale[] = {
    { "Vendita", "V", "V", nullptr, true },
    { "Acquisto", "A", "A", nullptr, true },
    { "VenditaSospesa", "VS", "V", nullptr, true },
    { "AcquistoSospeso", "AS", "A", nullptr, true },
    { "Corrispettivi", "C", "C", nullptr, true },
    { "CorrispettiviDaVentilare", "CV", "C", nullptr, true },
    { "MinuscoleV", "v", "V", nullptr, true },
    { "MinuscoleAS", "as", "A", nullptr, true },
    { "IncassoSospesa", "IS", "V", nullptr, false },
    { "PagamentoSospesa", "PS", "A", nullptr, false },
    { "IncassoSplitPayment", "IS", "V", "S", false },
    { "PagamentoSplitPayment", "PS", "A", "S", false },
    { "Generale", "G", "", nullptr, false },
    { "SenzaTipo", "", "", nullptr, false },
};

class CausaliContate : public DbProvaCaso,
                       public ::testing::TestWithParam<std::tuple<MotoreProva, CasoCausale>>
{
};

// The run has to succeed for every causal type; one that does not count leaves no progressive row
// instead of giving an error.
TEST_P(CausaliContate, SoloLeCausaliDiFattureEdiCorrispettivi)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    // The code XX must match the one given to the entry below. It stays the same in every case, so
    // the outcome depends on the type and not on the code.
    d.causale({ .codice = "XX", .tipoCausale = c.tipoCausale, .tipoReg = c.tipoReg, .splitPay = c.splitPay });
    d.iva({});
    d.conto("06", "01", "0001", "C");
    d.movimento({ .causale = "XX" });
    d.rigaUno(2025, 1, "C", "06", "01", "0001");
    d.rigaIva(2025, 1, {});
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    // The table starts empty, so counting all of its rows also catches one written under an
    // unexpected key.
    EXPECT_EQ(
        ContaRighe(conn, chiave, QStringLiteral("PdcProgIva"), QStringLiteral("1 = 1")), c.contata ? 1 : 0);
    // Without a counted causal there is no row to read NumFat from.
    if (c.contata) {
        EXPECT_EQ(Valore(conn, chiave, QStringLiteral("PdcProgIva"), QStringLiteral("NumFat"),
                      QStringLiteral("1 = 1")),
            QStringLiteral("1"));
    }
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, CausaliContate,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiCausale)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
            + std::get<1>(info.param).nome;
    });

// --- an account that cannot be found --------------------------------------------------------

struct CasoContoMancante
{
    const char *nome;
    bool rigaUno; // the entry has a line 1 on an account of the chart
    const char *gruppoRigaIva; // "" = the VAT row has no account: line 1 is used
    const char *atteso;
};

const CasoContoMancante CasiContoMancante[] = {
    { "SenzaRigaUno", false, "", "Conto cliente/fornitore della riga 1 non trovato nel piano dei conti" },
    { "RigaUnoSuContoInesistente", true, "",
        "Conto cliente/fornitore della riga 1 non trovato nel piano dei conti" },
    { "ContoDellaRigaIvaInesistente", true, "07",
        "Conto cliente/fornitore 07.01.0001 non trovato nel piano dei conti" },
};

class ContoMancante : public DbProvaCaso,
                      public ::testing::TestWithParam<std::tuple<MotoreProva, CasoContoMancante>>
{
};

// An entry whose customer could not be found used to be marked updated with its customer
// progressives never moved.
TEST_P(ContoMancante, LaRegistrazioneFallisceENullaCambia)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.causale({});
    d.iva({});
    d.libro(2025, "V", "", "A1");
    d.movimento({});
    if (c.rigaUno)
        d.rigaUno(2025, 1, "C", "08", "01", "0001");
    d.rigaIva(2025, 1, { .gruppo = c.gruppoRigaIva });
    // The snapshot covers all the progressives, so a partial update left behind by the failed run
    // would show in the comparison below.
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    // The refusal wraps the case's text between a general prefix with error number 0 and the
    // entry's year and number, so the user can tell which registration stopped the run.
    EXPECT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")),
        QStringLiteral("Errore durante l'aggiornamento IVA: errore 0 ") + QString::fromUtf8(c.atteso)
            + QStringLiteral(" - Registrazione Anno: 2025 Numero: 1"));
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 0);
    // The state must still be empty: an entry marked "A" here would look updated although its
    // amounts were never moved.
    EXPECT_EQ(StatoIvaDi(conn, chiave, 2025, 1), QString());
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, ContoMancante,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::ValuesIn(CasiContoMancante)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
            + std::get<1>(info.param).nome;
    });

} // namespace
