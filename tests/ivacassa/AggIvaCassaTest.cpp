// The cash-basis run driver: the configuration it needs, the last update date, the reset of the
// simulation marks and the order of the passes.

#include "ivacassa/AggIvaCassa.h"
#include "ivacassa/ProvaDocumentiCassa.h"

using namespace pn;
using namespace pn::test;

namespace {

// Records the passes in the order they ran, with their description and the run date.
class PassiRegistrati : public PassiIvaCassa
{
public:
    // Each of the three passes only records its call. Its own error text lets a test tell which
    // passes ran, and in what order, from the returned text alone.
    void AggIvaCassaFatture(
        ContestoIvaCassa &run, const ArgomentiIvaCassa &, const QString &psDescr, QString &psMsgErr) override
    {
        registra(run, psDescr, psMsgErr, QStringLiteral("errore fatture"));
    }
    void AggIvaCassaPagamenti(
        ContestoIvaCassa &run, const ArgomentiIvaCassa &, const QString &psDescr, QString &psMsgErr) override
    {
        registra(run, psDescr, psMsgErr, QStringLiteral("errore pagamenti"));
    }
    void AggIvaCassaScaduti(
        ContestoIvaCassa &run, const ArgomentiIvaCassa &, const QString &psDescr, QString &psMsgErr) override
    {
        registra(run, psDescr, psMsgErr, QStringLiteral("errore scaduti"));
    }

    // Nothing clears this list or its two companions, so a test that runs the driver more than
    // once finds the passes of all its runs here.
    QStringList passi;
    // Runs parallel to passi: registra appends to both on each call, so the same index belongs to
    // the same pass.
    std::vector<QDate> date;
    // The name of the cash header table as the run held it when the pass was called, which shows
    // whether the pass was sent to the real table or to its copy.
    QStringList tabelle;
    // Makes every pass add its error text. A failing pass still counts a registration unless vuoti
    // is set too.
    bool falliscono = false;
    bool vuoti = false; // the passes select nothing

private:
    // Copies what the run holds at the moment of the call. The driver can change the run between
    // passes, so reading it afterwards would show only the last state.
    void registra(ContestoIvaCassa &run, const QString &descr, QString &err, const QString &errore)
    {
        passi << descr;
        if (!vuoti)
            ++run.registrazioniElaborate;
        // The expiry pass may be given another date than the passes around it, hence one date per
        // call.
        date.push_back(run.mtDataElab);
        tabelle << run.msTabCassaTes;
        if (falliscono)
            err += ACapo + errore;
    }
};

// Gives the three-engine-neutral fixtures below a complete, valid configuration, so that a case
// needs to change just one parameter to make the run stop.
class BaseDriver : public BaseIvaCassa
{
protected:
    // Returns false when the database cannot be opened, and the fixtures turn that into a skip.
    // The four accounts are the ones the parameters below compose from group, master and account:
    // 06, 01 and 002 of the sales VAT account give 0601002. An account or parameter changed on one
    // side only would stop every run at the configuration check.
    bool ApriDriver(MotoreProva motore)
    {
        if (!ApriIvaCassa(motore))
            return false;
        conto("0601001");
        conto("0601002");
        conto("0602001");
        conto("0602002");
        // Must be the code that CauCon.CauGirIva names below, because the driver looks the causal
        // up in its table.
        causale("GIR", nullptr, "D", "N");
        const char *const parametri[][2] = { { "CauCon.CauGirIva", "GIR" },
            { "CauCon.GruppoIvaCassaC", "06" }, { "CauCon.MastroIvaCassaC", "01" },
            { "CauCon.ContoIvaCassaC", "001" }, { "CauCon.GruppoIvaVen", "06" },
            { "CauCon.MastroIvaVen", "01" }, { "CauCon.ContoIvaVen", "002" }, { "CauCon.GruppoIvaAcq", "06" },
            { "CauCon.MastroIvaAcq", "02" }, { "CauCon.ContoIvaAcq", "001" },
            { "CauCon.GruppoIvaCassaF", "06" }, { "CauCon.MastroIvaCassaF", "02" },
            { "CauCon.ContoIvaCassaF", "002" }, { "CoGe.DataInizCont", "01/01/2025" },
            { "CoGe.AnnoCorr", "2025" } };
        for (const auto &[nome, valore] : parametri)
            host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
        return true;
    }
    // Starts the driver with a text already in the error argument and returns what the driver
    // leaves there, so a test can see whether the caller's text survives. Declaring this overload
    // hides the base class's esegui for SQL, which the using declaration below brings back.
    QString esegui(const ArgomentiIvaCassa &arg, QString iniziale = {})
    {
        QString err = std::move(iniziale);
        AggIvaCassa(*run, arg, err, passi);
        return err;
    }
    using BaseIvaCassa::esegui;
    PassiRegistrati passi;
};

// For the tests that need no table of cases: the parameter is the engine alone.
class Driver : public ::testing::TestWithParam<MotoreProva>, public BaseDriver
{
protected:
    void SetUp() override
    {
        if (!ApriDriver(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    // GoogleTest calls TearDown even when SetUp has skipped, so this must cope with a fixture that
    // was never fully opened. The run is dropped before Chiudi so that it does not outlive what is
    // closed there.
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

// --- configuration ---------------------------------------------------------------------------

struct CasoConfigurazione
{
    const char *nome;
    const char *parametro; // the parameter changed
    const char *valore;
    // The whole returned text, compared for equality and not as a fragment.
    const char *atteso;
};

// Two kinds of message are covered. An empty setting, or one of blanks only, is reported as
// missing from the common settings. A setting that is filled in but leads nowhere is reported with
// the composed code: account 999 in place of 002 gives 06-01-999, and group 07 in place of 06
// gives 07-02-002.
const CasoConfigurazione CasiConfigurazione[] = {
    { "SenzaCausaleDiGiro", "CauCon.CauGirIva", "",
        "Manca la causale per giroconto IVA nelle causali comuni" },
    { "GruppoAcquistiPerCassaBianco", "CauCon.GruppoIvaCassaF", "   ",
        "Manca il conto Acquisti IVA per cassa nella tabella dei conti comuni" },
    { "GruppoVenditePerCassaVuoto", "CauCon.GruppoIvaCassaC", "",
        "Manca il conto Vendite IVA per cassa nella tabella dei conti comuni" },
    { "ContoVenditePerCassaVuoto", "CauCon.ContoIvaCassaC", "",
        "Manca il conto Vendite IVA per cassa nella tabella dei conti comuni" },
    { "MastroIvaVenditeVuoto", "CauCon.MastroIvaVen", "",
        "Manca il conto IVA vendite nella tabella dei conti comuni" },
    { "ContoIvaAcquistiVuoto", "CauCon.ContoIvaAcq", "",
        "Manca il conto IVA acquisti nella tabella dei conti comuni" },
    { "MastroAcquistiPerCassaVuoto", "CauCon.MastroIvaCassaF", "",
        "Manca il conto Acquisti IVA per cassa nella tabella dei conti comuni" },
    { "ContoIvaVenditeNonNelPiano", "CauCon.ContoIvaVen", "999",
        "Manca il conto IVA vendite 06-01-999 nel piano dei conti" },
    { "ContoAcquistiPerCassaNonNelPiano", "CauCon.GruppoIvaCassaF", "07",
        "Manca il conto Acquisti IVA per cassa 07-02-002 nel piano dei conti" },
    { "CausaleNonTraLeCausali", "CauCon.CauGirIva", "XYZ",
        "Manca la causale per giroconto IVA XYZ nella tabella delle causali" },
};

// The engine is element 0 of the parameter and the case element 1; the other case fixtures here
// use the same order.
class Configurazione : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoConfigurazione>>,
                       public BaseDriver
{
protected:
    void SetUp() override
    {
        if (!ApriDriver(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

// Every account the transfer registrations post to is checked before anything runs, not only
// the three settings of old: a run never posts to an account that is not there.
TEST_P(Configurazione, UnaMancanzaFermaLaCorsaPrimaDiTutto)
{
    const CasoConfigurazione &c = std::get<1>(GetParam());
    // Comes after ApriDriver has written the full configuration, so this one value is overwritten
    // and the others stay valid.
    host.ImpostaParametro(QString::fromLatin1(c.parametro), QString::fromLatin1(c.valore));
    // A witness for the check at the end: a real run clears the mark "T", so finding it again
    // shows that the run stopped before that reset.
    registrazione({ .numReg = 7, .statoIva = "T" });
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    // Equality also proves that the caller's earlier text is replaced and not added to.
    EXPECT_EQ(esegui(arg, QStringLiteral("testo del chiamante")), QString::fromUtf8(c.atteso));
    EXPECT_TRUE(passi.passi.isEmpty());
    // nothing was written: the simulation mark is still there
    EXPECT_EQ(leggi(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE NumReg = 7")).toString(),
        QStringLiteral("T"));
}

// Combine runs every case on both engines: 10 cases give 20 tests.
INSTANTIATE_TEST_SUITE_P(IvaCassa, Configurazione,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::ValuesIn(CasiConfigurazione)),
    NomeCasoMotore<CasoConfigurazione>);

// --- the passes ------------------------------------------------------------------------------

struct CasoPassi
{
    const char *nome;
    const char *segno;
    const char *numRegDa;
    const char *numRegA;
    int16_t tipoDoc;
    const char *dataA;
    // The pass names in the order expected, without the description that the driver puts before
    // them.
    std::vector<const char *> attesi;
    QDate dataScaduti; // the run date the expiry pass sees
};

// Has to match the date the test below writes to IvaRiep. It also has to stay above CasiPassi,
// which copies it while the globals of this file are initialised in their order of definition.
const QDate UltimoAgg(2025, 2, 28);

// With "+" the order is invoices, payments, expiries, and the expiry pass gets the later of the
// end date and the last update: 31/03 beats 28/02, but 31/01 gives way to it. With "-" payments
// come first and invoices last, and the expiry pass keeps 28/02 even though the period ends on
// 31/03. A start number leaves the expiry pass out, while an end number alone does not. Document
// type 1 limits an update to invoices but does not limit an undo.
const CasoPassi CasiPassi[] = {
    { "AggiornamentoDiUnPeriodo", "+", "", "", 0, "31/03/2025", { "Fatture", "Pagamenti", "Scaduti" },
        QDate(2025, 3, 31) },
    { "AggiornamentoConDataPrimaDellUltimo", "+", "", "", 0, "31/01/2025",
        { "Fatture", "Pagamenti", "Scaduti" }, UltimoAgg },
    { "AggiornamentoSoloFatture", "+", "", "", 1, "31/03/2025", { "Fatture" }, {} },
    { "AggiornamentoDaUnNumero", "+", "120", "", 0, "31/03/2025", { "Fatture", "Pagamenti" }, {} },
    { "AggiornamentoFinoAUnNumero", "+", "", "120", 0, "31/03/2025", { "Fatture", "Pagamenti", "Scaduti" },
        QDate(2025, 3, 31) },
    { "DisaggiornamentoDiUnaRegistrazione", "-", "120", "120", 0, "31/03/2025", { "Pagamenti", "Fatture" },
        {} },
    { "DisaggiornamentoDiUnPeriodo", "-", "", "", 0, "31/03/2025", { "Pagamenti", "Scaduti", "Fatture" },
        UltimoAgg },
    { "DisaggiornamentoSoloFattureLiFaTutti", "-", "", "", 1, "31/03/2025",
        { "Pagamenti", "Scaduti", "Fatture" }, UltimoAgg },
};

class Passi : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPassi>>, public BaseDriver
{
protected:
    void SetUp() override
    {
        if (!ApriDriver(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

// Compares the whole sequence of passes, then the date each one saw, so a pass that is missing,
// extra or out of place fails the first comparison.
TEST_P(Passi, NellOrdineDellaDirezione)
{
    const CasoPassi &c = std::get<1>(GetParam());
    // The last update date is looked up through the company's activity, so both rows are needed
    // for the run to find 28/02/2025.
    esegui(QStringLiteral("INSERT INTO DitAttivita (DitAttivita) VALUES ('A1')"));
    esegui(QStringLiteral(
        "INSERT INTO IvaRiep (Anno, DitAttivita, IvaPerCassaUltAgg) VALUES (2025, 'A1', '2025-02-28')"));
    ArgomentiIvaCassa arg;
    arg.psDataDa = QStringLiteral("01/01/2025");
    arg.psDataA = QString::fromLatin1(c.dataA);
    arg.psDescr = QStringLiteral("Corsa");
    arg.psSegno = QString::fromLatin1(c.segno);
    arg.psNumRegDa = QString::fromLatin1(c.numRegDa);
    arg.psNumRegA = QString::fromLatin1(c.numRegA);
    arg.piTipoDoc = c.tipoDoc;
    // An empty result shows that a successful run, too, discards the text the caller passed in.
    EXPECT_EQ(esegui(arg, QStringLiteral("testo del chiamante")), QString());
    QStringList attesi;
    for (const char *p : c.attesi)
        attesi << QStringLiteral("Corsa - ") + QLatin1String(p);
    EXPECT_EQ(passi.passi, attesi);
    for (int i = 0; i < passi.passi.size(); ++i) {
        SCOPED_TRACE(passi.passi[i].toStdString());
        // Only the expiry pass has a date of its own in the case table; the others must see the
        // last update date, even when the requested period ends later.
        const bool scaduti = passi.passi[i].endsWith(QLatin1String("Scaduti"));
        EXPECT_EQ(passi.date[size_t(i)], scaduti ? c.dataScaduti : UltimoAgg);
    }
    EXPECT_EQ(run->msSegno, arg.psSegno);
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Passi,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPassi)),
    NomeCasoMotore<CasoPassi>);

// A start number is set, so the expiry pass is not due and two texts are expected. The second can
// only be there if the driver went on after the first failure, and the first only if the second
// pass was handed the text so far.
TEST_P(Driver, UnPassaggioFallitoNonFermaIlSuccessivoEITestiSiAccodano)
{
    passi.falliscono = true;
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    arg.psNumRegDa = arg.psNumRegA = QStringLiteral("5");
    EXPECT_EQ(
        esegui(arg), ACapo + QStringLiteral("errore fatture") + ACapo + QStringLiteral("errore pagamenti"));
}

// Three registrations separate the outcomes: the "T" of 2023 must go although the run asks for
// number 3 alone, the "A" of number 2 must stay, and number 3 is the one requested.
TEST_P(Driver, LaCorsaRealeTogliePrimaOgniSegnoDiSimulazione)
{
    registrazione({ .anno = 2023, .numReg = 1, .dataReg = "2023-05-10", .statoIva = "T" });
    registrazione({ .numReg = 2, .statoIva = "A" });
    registrazione({ .numReg = 3 });
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    arg.psNumRegDa = arg.psNumRegA = QStringLiteral("3");
    EXPECT_EQ(esegui(arg), QString());
    // also outside the run's range
    EXPECT_TRUE(leggi(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE Anno = 2023")).isNull());
    EXPECT_EQ(leggi(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE NumReg = 2")).toString(),
        QStringLiteral("A"));
    // Two entries, because a run from a number has the invoice and payment passes only; both must
    // work on the real table and not on its copy.
    EXPECT_EQ(
        passi.tabelle, QStringList({ QStringLiteral("MovPnCassaTes"), QStringLiteral("MovPnCassaTes") }));
    EXPECT_EQ(run->msTabIvaProg, QStringLiteral("IvaProg"));
}

// A run of one registration that found nothing to take up used to report success.
TEST_P(Driver, UnaRegistrazioneNonTrovataNonERiuscita)
{
    // Keeps the count of processed registrations at zero, the condition under which a run of one
    // registration reports that it found nothing.
    passi.vuoti = true;
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    arg.psNumRegDa = arg.psNumRegA = QStringLiteral("3");
    EXPECT_EQ(esegui(arg), QStringLiteral("\r\nNessuna registrazione elaborata"));
    // The same empty passes without a number: the run now covers a period, and a zero count is a
    // normal result.
    arg.psNumRegDa = arg.psNumRegA = QString();
    EXPECT_EQ(esegui(arg), QString()) << "a period with nothing to do is no failure";
    passi.vuoti = false;
    passi.falliscono = true;
    arg.psNumRegDa = arg.psNumRegA = QStringLiteral("3");
    EXPECT_FALSE(esegui(arg).contains(QStringLiteral("Nessuna"))) << "a failure speaks for itself";
}

// The counterpart of the real run: the mark "T" must survive, and every table name checked must be
// the one ending in "App", so that a simulation does not write over real cash documents or VAT
// progressives.
TEST_P(Driver, LaSimulazioneLasciaISegniELavoraSulleCopie)
{
    registrazione({ .numReg = 1, .statoIva = "T" });
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    arg.piSimulaz = 2;
    arg.piRicalcolo = 1;
    EXPECT_EQ(esegui(arg), QString());
    EXPECT_EQ(leggi(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE NumReg = 1")).toString(),
        QStringLiteral("T"));
    // value(0) gives an empty string when no pass ran, so the test fails on the comparison instead
    // of reading beyond the list.
    EXPECT_EQ(passi.tabelle.value(0), QStringLiteral("MovPnCassaTesApp"));
    EXPECT_EQ(run->msTabIvaProg, QStringLiteral("IvaProgApp"));
    EXPECT_EQ(run->msTabIvaProgPeriod, QStringLiteral("IvaProgPeriodApp"));
    EXPECT_EQ(run->msTabCassaDet, QStringLiteral("MovPnCassaDetApp"));
    EXPECT_EQ(run->msTabCassaIncassi, QStringLiteral("MovPnCassaIncassiApp"));
    EXPECT_EQ(run->msTabCassaIncDet, QStringLiteral("MovPnCassaIncDetApp"));
    EXPECT_EQ(run->miSimulaz, 2);
    EXPECT_TRUE(run->mbRicalcolo);
}

// A reset that fails said nothing to the caller, who then reported success: the run now says
// that it did nothing.
TEST_P(Driver, UnAzzeramentoFallitoLoDiceEFermaLaCorsa)
{
    // Takes the table away from under the reset, so its statement fails on either engine while the
    // configuration check, which reads other tables, still passes.
    esegui(QStringLiteral("ALTER TABLE MovPnTes RENAME TO MovPnTesAltrove"));
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    EXPECT_EQ(esegui(arg), testiivacassa::AzzeramentoFallito);
    EXPECT_TRUE(passi.passi.isEmpty());
    // The database error goes to the operator once, while the caller gets the separate fixed text
    // checked above.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")))
        << messaggi.Ultimo().testo().toStdString();
    // The failed reset must leave no level open on the connection, or later work there would run
    // inside it.
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Driver, PN_MOTORI_DB);

// --- the last update date --------------------------------------------------------------------

struct CasoUltAgg
{
    const char *nome;
    const char *attivita; // nullptr: the company has none
    std::vector<std::tuple<int, const char *, const char *>> righe; // year, activity, date
    // Written to CoGe.DataInizCont. A start on 1 January makes 2025 the year looked up first,
    // whatever the working date.
    const char *inizioCont;
    QDate atteso;
};

// The lookup tries the VAT year and then the year before. A row whose date is null or 01/01/0100
// counts as no date: with such a row for 2025, the result is 31/10/2024 from the 2024 row. When
// nothing is found the default comes back as DataVuota. A company without activities is matched by
// the rows whose activity is empty.
const CasoUltAgg CasiUltAgg[] = {
    { "DellAnnoInCorso", "A1", { { 2025, "A1", "2025-02-28" }, { 2024, "A1", "2024-12-31" } }, "01/01/2025",
        QDate(2025, 2, 28) },
    { "DellAnnoPrimaQuandoManca", "A1", { { 2024, "A1", "2024-11-30" } }, "01/01/2025", QDate(2024, 11, 30) },
    { "DataVuotaNonFermaLaRicerca", "A1", { { 2025, "A1", "0100-01-01" }, { 2024, "A1", "2024-10-31" } },
        "01/01/2025", QDate(2024, 10, 31) },
    { "SenzaDataNonFermaLaRicerca", "A1", { { 2025, "A1", nullptr }, { 2024, "A1", "2024-10-31" } },
        "01/01/2025", QDate(2024, 10, 31) },
    { "NessunaRigaDaIlPredefinito", "A1", {}, "01/01/2025", DataVuota },
    { "AltraAttivitaNonConta", "A1", { { 2025, "B2", "2025-02-28" } }, "01/01/2025", DataVuota },
    // the accounting year starts in April: the VAT year is the working date's (2026)
    { "EsercizioDaAprileUsaLaDataDiLavoro", "A1",
        { { 2025, "A1", "2025-02-28" }, { 2026, "A1", "2026-01-31" } }, "01/04/2025", QDate(2026, 1, 31) },
    { "LaPrimaAttivitaInOrdine", "A1", { { 2025, "A1", "2025-01-31" }, { 2025, "B2", "2025-02-28" } },
        "01/01/2025", QDate(2025, 1, 31) },
    { "DittaSenzaAttivita", nullptr, { { 2025, "", "2025-02-28" } }, "01/01/2025", QDate(2025, 2, 28) },
};

class UltAgg : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoUltAgg>>, public BaseDriver
{
protected:
    void SetUp() override
    {
        if (!ApriDriver(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(UltAgg, DellAttivitaPredefinitaNellAnnoIvaOPrima)
{
    const CasoUltAgg &c = std::get<1>(GetParam());
    // B2 goes in before A1 on purpose: the lookup has to order the activities itself and cannot
    // lean on the order of insertion. Without an activity in the case the table stays empty.
    if (c.attivita) {
        esegui(QStringLiteral("INSERT INTO DitAttivita (DitAttivita) VALUES ('B2')"));
        esegui(QStringLiteral("INSERT INTO DitAttivita (DitAttivita) VALUES (%1)").arg(Tx(c.attivita)));
    }
    // Both texts go into a single arg() call, which replaces its markers in one pass, so a percent
    // sign in the first could not be taken for the marker of the second.
    for (const auto &[anno, attivita, data] : c.righe)
        esegui(
            QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, IvaPerCassaUltAgg) VALUES (%1, %2, %3)")
                .arg(anno)
                .arg(Tx(attivita), Tx(data)));
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QString::fromLatin1(c.inizioCont));
    // Host and context get the same working date, so the result does not depend on which of them
    // is asked. It lies in 2026 while the accounting year is 2025, which lets the April case tell
    // the two years apart.
    host.ImpostaDataLavoro(QDate(2026, 3, 15));
    ctx.gtDataLavoro = QDate(2026, 3, 15);
    const std::optional<QDate> d = LeggiUltAggIvaCassa(ctx, messaggi, QStringLiteral("01/01/100"));
    // An empty optional stands for a failed lookup, whereas finding no date is a valid result that
    // yields the default.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, c.atteso);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, UltAgg,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiUltAgg)),
    NomeCasoMotore<CasoUltAgg>);

// The lookup that fails has told the operator; the run does not take "nothing" as its date.
TEST_P(Driver, SenzaDataDellUltimoAggiornamentoLaCorsaNonParte)
{
    // Makes the lookup itself fail, which is different from finding no row: that would give the
    // default date and let the run go on.
    esegui(QStringLiteral("ALTER TABLE IvaRiep RENAME TO IvaRiepAltrove"));
    registrazione({ .numReg = 1, .statoIva = "T" });
    ArgomentiIvaCassa arg;
    arg.psDataDa = arg.psDataA = QStringLiteral("10/03/2025");
    EXPECT_EQ(esegui(arg), testiivacassa::UltAggNonTrovato);
    EXPECT_TRUE(passi.passi.isEmpty());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral(
        "Errore durante la ricerca del periodo dell'ultimo aggiornamento IVA per cassa: errore ")));
    // The mark is still there, so the date is looked up before the reset of the simulation marks;
    // swapping the two would lose the marks of a run that never starts.
    EXPECT_EQ(leggi(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE NumReg = 1")).toString(),
        QStringLiteral("T"));
}

} // namespace
