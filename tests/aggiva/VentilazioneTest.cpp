// The further moves of a VAT row: receipts to be ventilated, the ventilation base of a special
// ventilation code and the plafond used by purchases.

#include "aggiva/DittaIvaProva.h"
#include "aggiva/ProvaAggIva.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::NomeMotoreCaso;

// --- receipts to be ventilated ---------------------------------------------------------------

struct CasoIncassi
{
    const char *nome;
    const char *tipoCausale;
    // "T" puts the May entry in quarter 2, "M" in month 5; the periodo column has to agree with
    // it.
    const char *tipoLiq;
    // An empty activity is still a valid key: the row is expected under it, not skipped.
    const char *attivita; // of the book
    const char *fattDett;
    const char *segno;
    const char *esistente; // IncassiDaVent of the row before the run; nullptr: no row
    bool simulazione;
    // Also the period under which the existing row is inserted, so the run must find that very
    // row.
    int periodo; // the row expected to move
    const char *atteso; // its IncassiDaVent after the run; "-" = no row anywhere
};

// The amount moved is the taxable less its non-deductible part, 100 - 10 = 90, with no tax in it.
// An existing 1000 therefore becomes 1090 with "+" and 910 with "-", and a "-" without a row adds
// one holding -90.
const CasoIncassi CasiIncassi[] = {
    { "TrimestraleMaggio", "CV", "T", "A1", nullptr, "+", nullptr, false, 2, "90" },
    { "MensileMaggio", "CV", "M", "A1", nullptr, "+", nullptr, false, 5, "90" },
    { "RigaEsistente", "CV", "T", "A1", nullptr, "+", "1000", false, 2, "1090" },
    { "MenoSuRigaEsistente", "CV", "T", "A1", nullptr, "-", "1000", false, 2, "910" },
    { "MenoSenzaRigaLaAggiunge", "CV", "T", "A1", nullptr, "-", nullptr, false, 2, "-90" },
    { "LibroSenzaAttivita", "CV", "T", "", nullptr, "+", nullptr, false, 2, "90" },
    { "TipoMinuscolo", "cv", "T", "A1", nullptr, "+", nullptr, false, 2, "90" },
    { "FattDettNonMuove", "CV", "T", "A1", "S", "+", nullptr, false, 2, "-" },
    { "CorrispettiviNonDaVentilare", "C", "T", "A1", nullptr, "+", nullptr, false, 2, "-" },
    { "SimulazioneSullaCopia", "CV", "T", "A1", nullptr, "+", nullptr, true, 2, "90" },
};

class IncassiDaVentilare : public DbProvaCaso,
                           public ::testing::TestWithParam<std::tuple<MotoreProva, CasoIncassi>>
{
};

// Sets up a company with one receipts entry of May, runs the update on it and looks for the amount
// in the one period row that should have moved.
TEST_P(IncassiDaVentilare, RigaDelPeriodoDellAttivita)
{
    const auto &[motore, c] = GetParam();
    // Nothing can be set up before the database of this engine is open; when it can't be opened
    // the case is skipped, not failed.
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.causale({ .codice = "CO", .tipoCausale = c.tipoCausale, .tipoReg = "C", .fattDett = c.fattDett });
    d.iva({});
    d.conto("06", "01", "0001", "C");
    d.libro(2025, "C", "", c.attivita);
    d.riepilogo(2025, c.attivita, c.tipoLiq);
    // In the "-" cases no "+" run comes first, so the entry is given the state "A" by hand; the
    // "+" cases pass no state.
    const bool piu = QString::fromLatin1(c.segno) == QLatin1String("+");
    d.movimento({ .causale = "CO", .statoIva = piu ? nullptr : "A" });
    // The tax figures are there to be ignored: counting them too would give 122 - 12.2 = 109.8 and
    // not 90.
    d.rigaIva(2025, 1, { .imponibile = "100", .imposta = "22", .imponibileND = "10", .impostaND = "2.2" });
    if (c.esistente)
        esegui(QStringLiteral("INSERT INTO IvaProgPeriod (Anno, DitAttivita, Periodo, IncassiDaVent) VALUES "
                              "(2025, %1, %2, %3)")
                   .arg(Txt(c.attivita))
                   .arg(c.periodo)
                   .arg(QString::fromLatin1(c.esistente)));
    // Taken after all the setup, existing row included, so that any later difference comes from
    // the run alone.
    const QStringList primaVera = TuttiIProgressivi(conn, chiave);
    ParametriAggIva p = RegistrazioneIva(2025, 1, "2025-05-10", c.segno);
    p.simulazione = c.simulazione;
    // The run reports success with an empty text; with any other result the checks on the tables
    // would mean nothing, so the test stops here.
    ASSERT_EQ(AggIvaCompleta(ctx, p), QString());

    // A simulation writes to the table with the "App" suffix, so the same expected value is looked
    // up there.
    const QString tabella
        = c.simulazione ? QStringLiteral("IvaProgPeriodApp") : QStringLiteral("IvaProgPeriod");
    // The real table is checked by value and not by row count, so a period row holding 0 receipts
    // is accepted; the copy must have no rows at all.
    if (QString::fromLatin1(c.atteso) == QLatin1String("-")) {
        EXPECT_EQ(
            ContaRighe(conn, chiave, QStringLiteral("IvaProgPeriod"), QStringLiteral("IncassiDaVent <> 0")),
            0);
        EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProgPeriodApp"), QStringLiteral("1 = 1")), 0);
    } else {
        EXPECT_EQ(Valore(conn, chiave, tabella, QStringLiteral("IncassiDaVent"),
                      QStringLiteral("Anno = 2025 AND DitAttivita = %1 AND Periodo = %2")
                          .arg(Txt(c.attivita))
                          .arg(c.periodo)),
            QString::fromLatin1(c.atteso));
        // One row in all: the run has to move the existing row, or add a single one, and not open
        // another under a different activity or period.
        EXPECT_EQ(ContaRighe(conn, chiave, tabella, QStringLiteral("1 = 1")), 1);
    }
    // A simulation must leave all four real progressive tables as they were, not just the one
    // looked at above.
    if (c.simulazione) {
        EXPECT_EQ(TuttiIProgressivi(conn, chiave), primaVera);
    }
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, IncassiDaVentilare,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiIncassi)),
    [](const auto &info) { return NomeMotoreCaso(std::get<0>(info.param), std::get<1>(info.param).nome); });

// --- ventilation base of a special ventilation code ---------------------------------------------

struct CasoBaseSpeciale
{
    const char *nome;
    // When false the entry's VAT code has no record, so nothing links it to the special code "V1"
    // and no row of "V1" is expected.
    bool codiceInTabella;
    const char *ventilazione;
    const char *esistente; // BaseVentilaz of the special code's row before the run; nullptr: none
    bool simulazione;
    const char *atteso; // BaseVentilaz of the special code's row after; "-" = no row
};

// The whole ventilation amount goes to the special code: 50 already there plus 150 gives 200. A
// ventilation of 0 must not even open the row, hence "-" and not "0".
const CasoBaseSpeciale CasiBaseSpeciale[] = {
    { "VentilazioneZeroNonApreRighe", true, "0", nullptr, false, "-" },
    { "AggiungeLaRigaDelCodiceSpeciale", true, "150", nullptr, false, "150" },
    { "SommaAllaRigaEsistente", true, "150", "50", false, "200" },
    { "CodiceFuoriTabella", false, "150", nullptr, false, "-" },
    { "SimulazioneSullaCopia", true, "150", nullptr, true, "150" },
};

class BaseVentilazioneSpeciale : public DbProvaCaso,
                                 public ::testing::TestWithParam<std::tuple<MotoreProva, CasoBaseSpeciale>>
{
};

// Runs one sales entry whose VAT code points to the special code "V1", checks which row took the
// ventilation base, then takes the entry out again.
TEST_P(BaseVentilazioneSpeciale, RigaDelCodiceSpeciale)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.causale({});
    if (c.codiceInTabella)
        d.iva({ .codVentSpec = "V1" });
    d.conto("06", "01", "0001", "C");
    d.libro(2025, "V", "P", "A1");
    d.riepilogo(2025, "A1", "M");
    d.movimento({ .preProt = "P" });
    d.rigaIva(2025, 1, { .ventilazione = c.ventilazione });
    // The key is the same one the check below reads: the prefix "P" of book and entry, and month 5
    // because the activity settles monthly. Any other key would make the run add a second row and
    // not reach 200.
    if (c.esistente)
        esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, BaseVentilaz) VALUES "
                              "(2025, 'V1', 'V', 'P', 5, %1)")
                   .arg(QString::fromLatin1(c.esistente)));
    // Includes the existing row, if any, so that the "-" run must bring back 50 in that case and
    // not 0.
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    ParametriAggIva p = RegistrazioneIva(2025, 1, "2025-05-10", "+");
    p.simulazione = c.simulazione;
    ASSERT_EQ(AggIvaCompleta(ctx, p), QString());
    const QString tabella = c.simulazione ? QStringLiteral("IvaProgApp") : QStringLiteral("IvaProg");
    EXPECT_EQ(
        Valore(conn, chiave, tabella, QStringLiteral("BaseVentilaz"),
            QStringLiteral("Anno = 2025 AND Iva = 'V1' AND TipoReg = 'V' AND Pref = 'P' AND Periodo = 5")),
        QString::fromLatin1(c.atteso));
    // the own code's row takes no ventilation base when a special code takes it
    if (c.codiceInTabella) {
        // Valore gives "-" for a missing row, so "0" also requires that the row of the entry's own
        // code exists.
        EXPECT_EQ(Valore(conn, chiave, tabella, QStringLiteral("BaseVentilaz"), QStringLiteral("Iva = '22'")),
            QStringLiteral("0"));
    }
    // Taking the entry out must undo the "+" run in full. Rows it added stay behind holding 0,
    // which the snapshot leaves out, so the two lists can still be equal. Simulated cases are left
    // out because their "+" moved only the copies.
    if (!c.simulazione) {
        ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "-")), QString());
        EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    }
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, BaseVentilazioneSpeciale,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiBaseSpeciale)),
    [](const auto &info) { return NomeMotoreCaso(std::get<0>(info.param), std::get<1>(info.param).nome); });

// A blank protocol prefix is the empty one for every progressive row: the own code's row and the
// special code's row of the same entry both take the key '', and the entry taken out again finds
// them. (The ventilation base once looked for the empty key, added a blank one and could never
// find it again: taking the entry out failed on a duplicate key.)
class PrefissoVuoto : public DbProvaCaso, public ::testing::TestWithParam<MotoreProva>
{
};

// Book and entry both carry a prefix of two blanks; the "+" run must write two rows under the
// empty prefix and the "-" run must find both again.
TEST_P(PrefissoVuoto, UnaSolaChiavePerLaRigaDelCodiceEQuellaDelCodiceSpeciale)
{
    if (!Apri(GetParam()))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.causale({});
    d.iva({ .codVentSpec = "V1" });
    d.conto("06", "01", "0001", "C");
    d.libro(2025, "V", "  ", "A1");
    d.riepilogo(2025, "A1", "M");
    d.movimento({ .preProt = "  " });
    d.rigaIva(2025, 1, { .ventilazione = "150" });
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    // One row for the entry's own code and one for "V1". The same count under the empty prefix,
    // checked next, then shows that neither row kept the blanks.
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 2);
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Pref = ''")), 2);
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("BaseVentilaz"),
                  QStringLiteral("Iva = 'V1' AND Pref = '' AND Periodo = 5")),
        QStringLiteral("150"));
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "-")), QString());
    // Equality here proves that the "-" run moved the same rows: had it added others, both the "+"
    // amounts and their opposites would show up in the snapshot.
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Motori, PrefissoVuoto, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return std::string(info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres"); });

// --- plafond used ----------------------------------------------------------------------------

struct CasoPlafond
{
    const char *nome;
    const char *tipoReg; // of the causal and the book
    const char *plafondAttivita;
    // Only "S", in either case, makes the code count towards the plafond; nullptr gives the code
    // no flag.
    const char *aggPlafond;
    bool codiceInTabella;
    const char *fattDett;
    // The period row is that of quarter 2 and starts from 100; the year row has period 0 and
    // starts from 500.
    bool rigaPeriodo, rigaAnno;
    bool simulazione;
    const char *attesoPeriodo, *attesoAnno; // PlafondUtil after the run; "-" = no row
};

// The purchase uses 1250 - 250 = 1000. It goes to the period row if there is one (100 + 1000 =
// 1100, the year row staying at 500), otherwise to the year row (500 + 1000 = 1500). With neither
// row the run still succeeds and adds nothing.
const CasoPlafond CasiPlafond[] = {
    { "RigaDelPeriodo", "A", "S", "S", true, nullptr, true, true, false, "1100", "500" },
    { "SoloRigaDellAnno", "A", "S", "S", true, nullptr, false, true, false, "-", "1500" },
    { "NessunaRiga", "A", "S", "S", true, nullptr, false, false, false, "-", "-" },
    { "RegistroVendite", "V", "S", "S", true, nullptr, true, true, false, "100", "500" },
    { "AttivitaSenzaPlafond", "A", "N", "S", true, nullptr, true, true, false, "100", "500" },
    { "FlagMinuscoli", "a", "s", "s", true, nullptr, true, true, false, "1100", "500" },
    { "CodiceNonConta", "A", "S", nullptr, true, nullptr, true, true, false, "100", "500" },
    { "CodiceFuoriTabella", "A", "S", "S", false, nullptr, true, true, false, "100", "500" },
    { "SimulazioneNonTocca", "A", "S", "S", true, nullptr, true, true, true, "100", "500" },
    // A "FattDett" purchase used to add the taxable of an earlier row instead of its own.
    { "FattDettConIlProprioImporto", "A", "S", "S", true, "S", true, true, false, "1100", "500" },
};

class PlafondUtilizzato : public DbProvaCaso,
                          public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPlafond>>
{
};

// Seeds up to two plafond rows, runs one purchase of May and checks both, so that an amount going
// to the wrong row or to both is caught.
TEST_P(PlafondUtilizzato, RigaDelPeriodoAltrimentiDellAnno)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.causale({ .codice = "FA", .tipoCausale = "A", .tipoReg = c.tipoReg, .fattDett = c.fattDett });
    // Without this record the row's code "NI" is unknown to the VAT table, and the plafond must
    // stay as seeded.
    if (c.codiceInTabella)
        d.iva({ .codice = "NI", .tipoIva = "3", .aggPlafond = c.aggPlafond });
    d.conto("06", "01", "0001", "F");
    d.libro(2025, c.tipoReg, "", "A1");
    d.riepilogo(2025, "A1", "T", c.plafondAttivita);
    if (c.rigaPeriodo)
        d.plafond(2025, "A1", 2, "100");
    if (c.rigaAnno)
        d.plafond(2025, "A1", 0, "500");
    d.movimento({ .causale = "FA" });
    // The non-deductible 250 is part of the 1250 and has to come off; the tax is 0, so it plays no
    // part in the result.
    d.rigaIva(2025, 1, { .iva = "NI", .imponibile = "1250", .imposta = "0", .imponibileND = "250" });
    ParametriAggIva p = RegistrazioneIva(2025, 1, "2025-05-10", "+");
    // The plafond is read from the real table even for a simulation, and must still hold the
    // seeded 100 and 500.
    p.simulazione = c.simulazione;
    ASSERT_EQ(AggIvaCompleta(ctx, p), QString());
    const QString tab = QStringLiteral("Plafond");
    EXPECT_EQ(Valore(conn, chiave, tab, QStringLiteral("PlafondUtil"),
                  QStringLiteral("Anno = 2025 AND Periodo = 2")),
        QString::fromLatin1(c.attesoPeriodo));
    EXPECT_EQ(Valore(conn, chiave, tab, QStringLiteral("PlafondUtil"),
                  QStringLiteral("Anno = 2025 AND Periodo = 0")),
        QString::fromLatin1(c.attesoAnno));
    // the run never adds a plafond row
    EXPECT_EQ(ContaRighe(conn, chiave, tab, QStringLiteral("1 = 1")), int(c.rigaPeriodo) + int(c.rigaAnno));
    Chiudi();
}

// Each of the ten cases runs on both engines, 20 tests in all; the engine is part of the name
// because test names in a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Casi, PlafondUtilizzato,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPlafond)),
    [](const auto &info) { return NomeMotoreCaso(std::get<0>(info.param), std::get<1>(info.param).nome); });

// One choice of the date that decides the plafond period, with the amount expected in each of the
// two candidate rows.
struct CasoPeriodoPlafond
{
    const char *nome;
    // "D" in either case selects the document date; the empty text and the other value tried, "R",
    // fall back to the registration.
    const char *plafPeriodoDa;
    const char *attesoDicembre; // row of the document's year, quarter 4
    const char *attesoGennaio; // row of the registration's VAT year, quarter 1
};

// The two expected columns are always 1000 and 0 in one order or the other: the purchase is
// counted once, in a single year.
const CasoPeriodoPlafond CasiPeriodoPlafond[] = {
    { "DataDocumento", "D", "1000", "0" },
    { "DataDocumentoMinuscola", "d", "1000", "0" },
    { "DataRegistrazione", "", "0", "1000" },
    { "AltroValore", "R", "0", "1000" },
};

class PeriodoDelPlafond : public DbProvaCaso,
                          public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPeriodoPlafond>>
{
};

// The document is of 20 December 2025 and the registration of 15 January 2026, so the two dates
// fall in different years as well as different quarters, and a mix-up of either shows.
TEST_P(PeriodoDelPlafond, DocumentoDiDicembreRegistratoAGennaio)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.causale({ .codice = "FA", .tipoCausale = "A", .tipoReg = "A" });
    d.iva({ .codice = "NI", .tipoIva = "3", .aggPlafond = "S" });
    d.conto("06", "01", "0001", "F");
    // Book and activity summary exist for 2026 only. The December cases therefore also show that
    // the 2025 plafond row can be moved without a 2025 summary.
    d.libro(2026, "A", "", "A1");
    d.riepilogo(2026, "A1", "T", "S");
    // Both rows are present from the start, so the row not chosen reads "0" and not "-", and a
    // missing period row can't divert the amount to a year row.
    d.plafond(2025, "A1", 4);
    d.plafond(2026, "A1", 1);
    d.movimento({ .anno = 2026, .dataReg = "2026-01-15", .causale = "FA", .dataDoc = "2025-12-20" });
    d.rigaIva(2026, 1, { .iva = "NI", .imponibile = "1000", .imposta = "0" });
    // The choice is passed to the steps object and not through the run's parameters; the other
    // tests leave it at its empty default.
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2026, 1, "2026-01-15", "+"), c.plafPeriodoDa), QString());
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("Plafond"), QStringLiteral("PlafondUtil"),
                  QStringLiteral("Anno = 2025 AND Periodo = 4")),
        QString::fromLatin1(c.attesoDicembre));
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("Plafond"), QStringLiteral("PlafondUtil"),
                  QStringLiteral("Anno = 2026 AND Periodo = 1")),
        QString::fromLatin1(c.attesoGennaio));
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, PeriodoDelPlafond,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::ValuesIn(CasiPeriodoPlafond)),
    [](const auto &info) { return NomeMotoreCaso(std::get<0>(info.param), std::get<1>(info.param).nome); });

} // namespace
