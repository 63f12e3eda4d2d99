// The expiry pass of the cash-basis engine on both engines: which documents its selection takes
// (effective deadline, insolvency procedures, end of the regime, charged documents for a
// de-update), the charge at the deadline and its taking back, and a document that fails alone.

#include "ivacassa/ProvaMotoreIvaCassa.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using Testi = std::vector<const char *>;

// A document of the ledger as the selection sees it.
struct DocScadenza
{
    // Also makes up the document number, so 1 becomes D1. It must differ within a case, because
    // the result is compared by it.
    int identif = 1;
    // Lies inside 2020, the period the selection is run on; a case sets another date to fall
    // outside it.
    const char *dataSaldo = "2020-06-15";
    const char *tipoReg = "V";
    const char *conto = "0501001";
    // An update takes open documents (N) and leaves settled ones (S) out, even once the regime has
    // ended.
    const char *saldato = "N";
    // Date of the charge at the deadline. A de-update matches it with the period, so 15/01/2021 is
    // not taken for 2020.
    const char *dataAggioFine = nullptr;
    // Adds a ledger row with PassatoAnno = 'S'. A de-update needs this row besides the date:
    // document 2 of that case has the date but no such row and is not taken.
    bool righeFineAnno = false;
};

// A parameter of the company.
struct Parametro
{
    const char *nome;
    const char *valore;
};

struct CasoSelezioneScaduti
{
    const char *nome;
    std::vector<DocScadenza> documenti;
    // In the order in which the selection returns them, since the two vectors are compared whole.
    std::vector<int> attesi;
    // Set before the selection is built. With the regime active and ended on 30/06/2020, open
    // documents due on 15/01/2022 and on 15/01/2019 are both taken, although neither date is in
    // 2020. With the regime not active the same end date changes nothing.
    std::vector<Parametro> parametri = {};
    const char *segno = "+";
};

// Accounts: 0501001 no procedure, 0501003 a procedure from 01/06/2020 to 31/03/2021, 0501004 one
// from 01/07/2020 to 31/03/2021, 0501005 one from 01/01/2020 without end, 0599999 not in the chart.
const CasoSelezioneScaduti CasiSelezione[] = {
    { "ScadenzaNelPeriodo", { { .identif = 1 }, { .identif = 2, .dataSaldo = "2021-01-15" } }, { 1 } },
    { "ProceduraCheCopreLaScadenzaLaSposta",
        { { .identif = 1, .conto = "0501003" }, { .identif = 2, .conto = "0501004" } }, { 2 } },
    { "ProceduraFinitaPrimaNonConta", { { .identif = 1, .dataSaldo = "2021-06-15", .conto = "0501003" } },
        {} },
    { "ProceduraSenzaFineNonScadeMai", { { .identif = 1, .conto = "0501005" } }, {} },
    { "RegimeFinitoPrendeOgniDocumentoAperto",
        { { .identif = 1, .dataSaldo = "2022-01-15" }, { .identif = 2, .dataSaldo = "2019-01-15" },
            { .identif = 3, .saldato = "S" } },
        { 1, 2 }, { { "CoGe.IvaCassaAttiva", "S" }, { "CoGe.IvaPerCassaA", "30/06/2020" } } },
    // A regime without an end date capped every deadline to the empty date.
    { "RegimeSenzaFineNonLimita", { { .identif = 1 }, { .identif = 2, .dataSaldo = "2022-01-15" } }, { 1 },
        { { "CoGe.IvaCassaAttiva", "S" }, { "CoGe.IvaPerCassaA", "" } } },
    { "RegimeNonAttivoIgnoraLaFine", { { .identif = 1 }, { .identif = 2, .dataSaldo = "2022-01-15" } }, { 1 },
        { { "CoGe.IvaCassaAttiva", "N" }, { "CoGe.IvaPerCassaA", "30/06/2020" } } },
    // A purchase waited on the supplier's procedure instead of the company's own.
    { "AcquistoAttendeLaProceduraDellaDitta", { { .identif = 1, .tipoReg = "A" }, { .identif = 2 } }, { 2 },
        { { "CoGe.DataProcConcDa", "01/06/2020" }, { "CoGe.DataProcConcA", "31/03/2021" } } },
    // The register type compared as the settlement compares it: "a" and "a " are purchases too.
    { "AcquistoMinuscolo", { { .identif = 1, .tipoReg = "a" }, { .identif = 2 } }, { 2 },
        { { "CoGe.DataProcConcDa", "01/06/2020" }, { "CoGe.DataProcConcA", "31/03/2021" } } },
    { "AcquistoConSpazi", { { .identif = 1, .tipoReg = "a " }, { .identif = 2 } }, { 2 },
        { { "CoGe.DataProcConcDa", "01/06/2020" }, { "CoGe.DataProcConcA", "31/03/2021" } } },
    { "AcquistoNonAttendeLaProceduraDelFornitore",
        { { .identif = 1, .tipoReg = "A", .conto = "0501003" }, { .identif = 2, .conto = "0501003" } },
        { 1 } },
    { "ContoFuoriDalPianoNonSelezionato", { { .identif = 1, .conto = "0599999" } }, {} },
    // A document settled by its collections was reopened by a de-update through a stale date.
    { "DisaggiornamentoSoloICaricatiAllaScadenza",
        { { .identif = 1, .saldato = "S", .dataAggioFine = "2020-06-15", .righeFineAnno = true },
            { .identif = 2, .saldato = "S", .dataAggioFine = "2020-06-15" }, { .identif = 3, .saldato = "S" },
            { .identif = 4, .saldato = "S", .dataAggioFine = "2021-01-15", .righeFineAnno = true } },
        { 1 }, {}, "-" },
};

class SelezioneScaduti : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSelezioneScaduti>>,
                         public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        // Covers the default deadline of 15/06/2020, so a sale on this account does not fall due
        // in 2020. A deadline of 15/06/2021 comes after the procedure's end and stays in 2021,
        // outside the period.
        conto("0501003", "2020-06-01", "2021-03-31");
        // Starts after 15/06/2020 and so does not delay that deadline: document 2 of the case is
        // taken, where document 1 on 0501003 is not.
        conto("0501004", "2020-07-01", "2021-03-31");
        // Without an end date, a deadline that the procedure covers never falls due.
        conto("0501005", "2020-01-01");
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(SelezioneScaduti, DocumentiPresi)
{
    const CasoSelezioneScaduti &c = std::get<1>(GetParam());
    for (const Parametro &p : c.parametri)
        host.ImpostaParametro(QString::fromLatin1(p.nome), QString::fromLatin1(p.valore));
    for (const DocScadenza &d : c.documenti) {
        // The ledger keeps the account in three parts: 0501003 becomes 05, 01 and 003.
        const QString conto = QString::fromLatin1(d.conto);
        // Rows go straight into the ledger, so a case can set up combinations such as a charge
        // date without a charge. The first arg call replaces both places marked %1; the second
        // fills %2 to %8 in one go, so the values themselves are not scanned for markers.
        esegui(QStringLiteral(
            "INSERT INTO MovPnCassaTes (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, "
            "MastroPartita, ContoPartita, DataSaldo, ImpTotale, Saldato, SegnoPrinc, TipoReg, "
            "DataAggioFine) VALUES (%1, '', 'D%1', '2019-06-15', %2, %3, %4, %5, 122, %6, 'D', "
            "%7, %8)")
                   .arg(d.identif)
                   .arg(Tx(conto.left(2).toLatin1().constData()), Tx(conto.mid(2, 2).toLatin1().constData()),
                       Tx(conto.mid(4).toLatin1().constData()), Tx(d.dataSaldo), Tx(d.saldato), Tx(d.tipoReg),
                       Tx(d.dataAggioFine)));
        if (d.righeFineAnno)
            esegui(QStringLiteral(
                "INSERT INTO MovPnCassaIncDet (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, "
                "RigReg, Imponibile, Imposta, PassatoAnno) VALUES (%1, '22', 2020, 2, 2019, 1, "
                "0, 100, 22, 'S')")
                       .arg(d.identif));
    }
    ArgomentiIvaCassa arg;
    arg.psDataDa = QStringLiteral("01/01/2020");
    arg.psDataA = QStringLiteral("31/12/2020");
    arg.psSegno = QString::fromLatin1(c.segno);
    std::vector<int> presi;
    // SelezioneScadutiCassa gives the query and righe runs it; Identif is the first of the fields
    // joined by "|".
    for (const QString &r : righe(SelezioneScadutiCassa(*run, arg)))
        presi.push_back(r.section(u'|', 0, 0).toInt());
    EXPECT_EQ(presi, c.attesi);
}

INSTANTIATE_TEST_SUITE_P(Casi, SelezioneScaduti,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiSelezione)),
    NomeCasoMotore<CasoSelezioneScaduti>);

// --- the pass ------------------------------------------------------------------------------------

class PassoScaduti : public ::testing::TestWithParam<MotoreProva>, public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        fatturaCassa(1);
        // Due on 20/03/2026, ten days after F1, so that one pass over March meets two documents.
        fatturaCassa(3, "F3", "2025-03-20", "122", "100", "22");
        incasso(2, "2025-04-10");
        // The invoices go first, because a payment is refused while its invoice is not updated.
        // The payment then takes 610 off F1 and leaves another 610 open for the deadline.
        ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
        ASSERT_EQ(testata("+", 3, "20/03/2025"), QString());
        ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }

    // "Saldato|ImportoFineAnno|DataAggioFine" of each document.
    QStringList stati()
    {
        // Each row begins with Identif, 1 for F1 and 2 for F3; the ordering keeps the rows
        // comparable with a fixed list.
        return righe(QStringLiteral(
            "SELECT Identif, Saldato, ImportoFineAnno, DataAggioFine FROM MovPnCassaTes ORDER BY Identif"));
    }
};

TEST_P(PassoScaduti, AllaScadenzaCaricaIlResiduoEIlDisaggiornamentoLoToglie)
{
    // An open document holds no charge: empty and 0 say the same, and taking a charge off writes 0.
    esegui(QStringLiteral("UPDATE MovPnCassaTes SET ImportoFineAnno = 0, AnnoMovIva = 0, NumRegMovIva = 0"));
    // Taken after the zeroes are written. Otherwise the last comparison would fail on empty
    // against 0 even with the charges fully undone.
    const QStringList prima = istantanea();

    ASSERT_EQ(periodo("+", "01/03/2026", "31/03/2026"), QString());
    // The deadlines fall one year after the documents of 10/03/2025 and 20/03/2025. What is still
    // open, 610 and 122, is charged in full and settles both.
    EXPECT_EQ(
        stati(), QStringList({ QStringLiteral("1|S|610|2026-03-10"), QStringLiteral("2|S|122|2026-03-20") }));
    EXPECT_EQ(
        righe(QStringLiteral("SELECT Identif, AnnoPer, Periodo, Imponibile, Imposta FROM MovPnCassaIncDet "
                             "WHERE PassatoAnno = 'S' ORDER BY Identif")),
        QStringList({ QStringLiteral("1|2026|1|500|110"), QStringLiteral("2|2026|1|100|22") }));
    // The transfer of 2025-04-10 belongs to the payment made in SetUp. Each charge adds one of its
    // own, dated at the document's deadline and not at the end of the period.
    EXPECT_EQ(giri(),
        QStringList({ QStringLiteral("2025-04-10|D|110"), QStringLiteral("2026-03-10|D|110"),
            QStringLiteral("2026-03-20|D|22") }));
    // The tax of both charges adds up in the first quarter of 2026: 110 + 22 = 132.
    EXPECT_TRUE(ivaProg().contains(QStringLiteral("2026/22/V//1: impostaivacassaincpagscad=132")));

    ASSERT_EQ(periodo("-", "01/03/2026", "31/03/2026"), QString());
    EXPECT_EQ(stati(), QStringList({ QStringLiteral("1|N|0|-"), QStringLiteral("2|N|0|-") }));
    // The payment's transfer stays, since the de-update takes out only what the charges had
    // created.
    EXPECT_EQ(giri(), QStringList { QStringLiteral("2025-04-10|D|110") });
    EXPECT_EQ(istantanea(), prima);
}

TEST_P(PassoScaduti, PrimaDellaScadenzaNonCaricaNulla)
{
    const QStringList prima = istantanea();
    // The period ends before the first deadline, 10/03/2026, so nothing may change.
    ASSERT_EQ(periodo("+", "01/02/2026", "28/02/2026"), QString());
    EXPECT_EQ(istantanea(), prima);
}

TEST_P(PassoScaduti, UnDocumentoRifiutatoNonFermaGliAltri)
{
    ASSERT_EQ(periodo("+", "01/03/2026", "31/03/2026"), QString());
    // the first document's transfer registration is in the printed journal
    esegui(
        QStringLiteral("UPDATE MovPnTes SET StatoGio = 'S' WHERE Causale = 'GI' AND DataReg = '2026-03-10'"));

    // The transfer of document 1 can no longer be removed, so its de-update is refused, while
    // document 2 has to be released in the same pass.
    const QString err = periodo("-", "01/03/2026", "31/03/2026");
    EXPECT_FALSE(err.isEmpty());
    // "Errore durante" opens the message of a failure that ends the pass; the refusal of one
    // document must not be reported that way.
    EXPECT_FALSE(err.contains(QStringLiteral("Errore durante"))) << err.toStdString();
    EXPECT_EQ(stati(), QStringList({ QStringLiteral("1|S|610|2026-03-10"), QStringLiteral("2|N|0|-") }));
    // One charge row is left, that of document 1, in step with its state and amount above.
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaIncDet"), QStringLiteral("PassatoAnno = 'S'")), 1);
}

TEST_P(PassoScaduti, LErroreNominaLaSimulazione)
{
    // The simulation works on the App tables, so the missing twin makes it fail while the real
    // ledger is intact.
    esegui(QStringLiteral("DROP TABLE MovPnCassaTesApp"));
    ArgomentiIvaCassa arg;
    arg.psDataDa = QStringLiteral("01/03/2026");
    arg.psDataA = QStringLiteral("31/03/2026");
    arg.piSimulaz = 1;
    preparaRun(QStringLiteral("+"), 1);
    // Text from before the pass has to survive, with the error added after it.
    QString err = QStringLiteral("prima");
    AggIvaCassaScaduti(*run, arg, QStringLiteral("Prova - Scaduti"), err, &avanzamento);
    EXPECT_TRUE(err.startsWith(QStringLiteral(
        "prima\r\nErrore durante la simulazione dell'aggiornamento delle fatture 'passato anno'  (")))
        << err.toStdString();
    // The progress is closed on the error path too.
    EXPECT_EQ(avanzamento.chiuso, 1);
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, PassoScaduti, PN_MOTORI_DB);

} // namespace
