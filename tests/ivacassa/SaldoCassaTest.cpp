// The settlement of a cash-basis document on both engines: the effective deadline under
// insolvency procedures, the cap of the regime's end, the transitions of re-settlement (open,
// settled, charged at the deadline) and taking a charge off.

#include "ProvaIncassiCassa.h"

#include "ivacassa/SaldoCassa.h"
#include "support/TestiProva.h"

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

// An empty string gives a null QDate, which is how the tables say "no date". Other values must be
// ISO text; the dd/MM/yyyy strings of the host parameters go through T instead.
QDate D(const char *iso)
{
    return *iso ? QDate::fromString(T(iso), Qt::ISODate) : QDate();
}

using pn::test::Lista;

// --- the effective deadline --------------------------------------------------------------------

struct CasoProc
{
    // The tables hold pointers to literals and, further down, std::initializer_list members.
    // Copying a case into a test parameter copies only the pointers, so the tables must stay at
    // namespace scope, where the arrays behind them outlive every test.
    const char *nome;
    const char *tipoReg;
    const char *procDa, *procA; // the counterpart's
    // Written as dd/MM/yyyy because they are stored as host parameters, while the counterpart's
    // dates are passed as QDate arguments.
    const char *dittaDa, *dittaA; // the company's own, as the host keeps them
    const char *scadenza;
    const char *pagamento;
    // The deadline expected back. 2999-01-01 is the answer while a procedure that began by the
    // deadline has no end date, so in practice the document does not fall due.
    const char *effettiva;
    // In these cases 2 means the payment falls inside the procedure, both end days included. 0
    // means there is no procedure that counts or the payment is outside it, and -1 that the
    // procedure starts after the deadline.
    int16_t esito;
};

// With a procedure from 10/03 to 20/05 and a deadline of 01/04, the deadline moves to 20/05: a
// payment on 20/05 gives 2, one on 21/05 gives 0. If the deadline is 01/06, later than the end, it
// stays at 01/06 even though a payment on 01/04 still gives 2. A start in year 100 counts as an
// empty date.
const CasoProc CasiProc[] = {
    { "NessunaProcedura", "V", "", "", "", "", "2026-04-01", "2026-05-01", "2026-04-01", 0 },
    { "InizioDopoLaScadenza", "V", "2026-04-02", "", "", "", "2026-04-01", "2026-04-05", "2026-04-01", -1 },
    { "ApertaPagamentoAllInizio", "V", "2026-04-01", "", "", "", "2026-04-01", "2026-04-01", "2999-01-01",
        2 },
    { "ApertaPagamentoPrimaDellInizio", "V", "2026-04-01", "", "", "", "2026-04-01", "2026-03-31",
        "2999-01-01", 0 },
    { "FineDopoScadenzaPagamentoAllaFine", "V", "2026-03-10", "2026-05-20", "", "", "2026-04-01",
        "2026-05-20", "2026-05-20", 2 },
    { "FineDopoScadenzaPagamentoOltre", "V", "2026-03-10", "2026-05-20", "", "", "2026-04-01", "2026-05-21",
        "2026-05-20", 0 },
    { "FinePrimaDellaScadenza", "V", "2026-03-10", "2026-05-20", "", "", "2026-06-01", "2026-04-01",
        "2026-06-01", 2 },
    { "DataVuotaNessunaProcedura", "V", "0100-01-01", "", "", "", "2026-04-01", "2026-04-01", "2026-04-01",
        0 },
    // Purchases wait on the company's own procedure: the supplier's dates do not count.
    { "AcquistoIgnoraIlFornitore", "A", "2026-03-10", "", "", "", "2026-04-01", "2026-04-01", "2026-04-01",
        0 },
    { "AcquistoProceduraDellaDitta", "A", "", "", "10/03/2026", "", "2026-04-01", "2026-03-20", "2999-01-01",
        2 },
    { "AcquistoMinuscoloProceduraChiusa", "a", "", "", "10/03/2026", "20/05/2026", "2026-04-01", "2026-05-21",
        "2026-05-20", 0 },
    { "VenditaIgnoraLaDitta", "V", "", "", "10/03/2026", "", "2026-04-01", "2026-03-20", "2026-04-01", 0 },
};

class ScadenzaEffettiva : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoProc>>,
                          public BaseIncassiCassa
{
protected:
    // Skipping here keeps the test body from running, but GoogleTest still calls TearDown, so
    // FermaIncassi also runs after a start that did not succeed.
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(ScadenzaEffettiva, DataEdEsito)
{
    const CasoProc &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("CoGe.DataProcConcDa"), T(c.dittaDa));
    host.ImpostaParametro(QStringLiteral("CoGe.DataProcConcA"), T(c.dittaA));
    // A date that no case expects, so a call that returned without setting the output would fail
    // the comparison below.
    QDate effettiva(1, 1, 1);
    const int16_t esito
        = ContrProcConc(ctx, D(c.procDa), D(c.procA), D(c.scadenza), D(c.pagamento), T(c.tipoReg), effettiva);
    EXPECT_EQ(esito, c.esito);
    EXPECT_EQ(effettiva, D(c.effettiva));
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzaEffettiva,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiProc)),
    NomeCasoIncassi<CasoProc>);

// --- the end of the regime ---------------------------------------------------------------------

struct CasoRegime
{
    const char *nome;
    const char *attiva;
    const char *fine;
    const char *dataElab;
    // Fields joined by "|": settled flag, amount charged at the deadline, date of the charge, then
    // year and number of its registration. "S|122|2026-04-30|2026|1" is a document of 100 plus 22
    // of VAT charged in full, and "-" marks a field without a value.
    const char *stato;
    // One string for each year-end row: rate, year, period, taxable amount, tax. The period
    // follows the quarter of the charge, so 30/04/2026 gives 2 and 15/01/2027 gives 1.
    std::initializer_list<const char *> fineAnno;
    // One string for each transfer registration: date, side and VAT moved.
    std::initializer_list<const char *> giri;
};

// The document's own deadline is 15/01/2027. An end on 30/04/2026 comes first and has passed by
// the run of 30/06/2026, so the charge is dated 30/04; an end on 30/09/2026 is still ahead of that
// run and leaves the document open. An end on 31/12/2027 is later than the deadline, which then
// stands, and a run on the deadline day itself already charges.
const CasoRegime CasiRegime[] = {
    { "FuoriRegimeNessunLimite", "", "30/04/2026", "2026-06-30", "N|-|-|0|0", {}, {} },
    { "FineRegimeAnticipaLaScadenza", "S", "30/04/2026", "2026-06-30", "S|122|2026-04-30|2026|1",
        { "22|2026|2|100|22" }, { "2026-04-30|D|22" } },
    { "FineRegimeNonAncoraRaggiunta", "s", "30/09/2026", "2026-06-30", "N|-|-|0|0", {}, {} },
    // An empty end of the regime capped every deadline at 01/01/100, charging every open
    // document with a registration in year 100.
    { "RegimeSenzaFineNessunLimite", "S", "", "2026-06-30", "N|-|-|0|0", {}, {} },
    { "FineRegimeDopoLaScadenza", "S", "31/12/2027", "2027-01-15", "S|122|2027-01-15|2027|1",
        { "22|2027|1|100|22" }, { "2027-01-15|D|22" } },
};

class FineRegime : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRegime>>,
                   public BaseIncassiCassa
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(FineRegime, LimiteDellaScadenza)
{
    const CasoRegime &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("CoGe.IvaCassaAttiva"), T(c.attiva));
    host.ImpostaParametro(QStringLiteral("CoGe.IvaPerCassaA"), T(c.fine));
    corsa->mtDataElab = D(c.dataElab);
    DocumentoConDettaglio();

    ASSERT_TRUE(Salda()) << errori.toStdString();
    EXPECT_EQ(Stato(), T(c.stato));
    EXPECT_EQ(FineAnno(), Lista(c.fineAnno));
    EXPECT_EQ(Giri(), Lista(c.giri));
    // Looks for the year directly, because a registration dated in year 100 is what an empty end
    // date would produce if it were taken as a limit.
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Anno < 1000")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, FineRegime,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRegime)),
    NomeCasoIncassi<CasoRegime>);

// --- re-settlement -----------------------------------------------------------------------------

struct CasoSaldo
{
    const char *nome;
    // Gross amount, VAT included: 61 is half of the 122 document and carries 50 of taxable amount
    // and 11 of VAT.
    const char *incasso; // recorded on 10/03/2026 before the deadline; "" none
    bool caricoPrima; // charged at the deadline (run of 01/02/2027) before what follows
    // The amounts are negative, and the first is the sum of the other two: -30.5 = -25 - 5.5.
    const char *notaVar; // a credit note then brought in: "ImpNotaVar|ImponibileVar|ImpostaVar"; "" none
    const char *procDa; // the counterpart's procedure, open-ended
    const char *dataElab;
    const char *stato;
    std::initializer_list<const char *> fineAnno;
    std::initializer_list<const char *> giri;
};

// What is charged is the gross less collections and credit note. With 61 collected, 61 is left and
// splits into 50 and 11; a note of -30.5 brings it to 30.5, that is 25 and 5.5, and the earlier
// charge is replaced. A note of -61 leaves nothing, so the charge goes and its amount reads 0,
// whereas a document never charged shows "-". In the last case a procedure reopens the document
// but its charge and registration stay.
const CasoSaldo CasiSaldo[] = {
    { "ApertoPrimaDellaScadenza", "", false, "", "", "2026-06-30", "N|-|-|0|0", {}, {} },
    { "ApertoAllaScadenza", "", false, "", "", "2027-01-15", "S|122|2027-01-15|2027|1",
        { "22|2027|1|100|22" }, { "2027-01-15|D|22" } },
    { "ParzialeOltreLaScadenza", "61", false, "", "", "2027-02-01", "S|61|2027-01-15|2027|1",
        { "22|2027|1|50|11" }, { "2026-03-10|D|11", "2027-01-15|D|11" } },
    { "IncassatoTuttoSaldato", "122", false, "", "", "2027-02-01", "S|-|-|0|0", {}, { "2026-03-10|D|22" } },
    { "NotaPortaIlTotaleAlloIncassato", "61", true, "-61|-50|-11", "", "2027-02-01", "S|0|-|0|0", {},
        { "2026-03-10|D|11" } },
    { "NotaRifaIlCaricoSulNuovoResiduo", "61", true, "-30.5|-25|-5.5", "", "2027-02-01",
        "S|30.5|2027-01-15|2027|1", { "22|2027|1|25|5.5" }, { "2026-03-10|D|11", "2027-01-15|D|5.5" } },
    { "ProceduraApertaNessunCarico", "", false, "", "2026-12-01", "2027-02-01", "N|-|-|0|0", {}, {} },
    { "ProceduraLasciaIlCaricoAperto", "", true, "", "2026-12-01", "2027-02-01", "N|122|2027-01-15|2027|1",
        { "22|2027|1|100|22" }, { "2027-01-15|D|22" } },
};

class Risaldo : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSaldo>>, public BaseIncassiCassa
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

// The steps follow the life of a document: collection, optional first charge, optional credit
// note, then the run under test. The collection has to come first, since it is dated before the
// deadline and the first charge must cover only the residue.
TEST_P(Risaldo, StatoRigheEGiri)
{
    const CasoSaldo &c = std::get<1>(GetParam());
    DocumentoConDettaglio();
    if (*c.incasso) {
        ASSERT_TRUE(Incassa(c.incasso, 20)) << errori.toStdString();
    }
    if (c.caricoPrima) {
        // Past the deadline of 15/01/2027, so this run charges whatever is still open.
        corsa->mtDataElab = QDate(2027, 2, 1);
        ASSERT_TRUE(Salda()) << errori.toStdString();
        ASSERT_TRUE(ChiaveGiroValida());
    }
    if (*c.notaVar) {
        const QStringList n = T(c.notaVar).split(u'|');
        Esegui(QStringLiteral("UPDATE MovPnCassaTes SET ImpNotaVar = %1").arg(n[0]));
        Esegui(
            QStringLiteral("UPDATE MovPnCassaDet SET ImponibileVar = %1, ImpostaVar = %2").arg(n[1], n[2]));
        // The note was written with plain SQL behind the open record, so the record is closed and
        // read again before the document is settled on the new amounts.
        recDat.ChiudiRecDat(rec);
        rec = ApriDocumento();
    }
    corsa->mtDataElab = D(c.dataElab);
    errori.clear();
    ASSERT_TRUE(Salda(D(c.procDa))) << errori.toStdString();

    EXPECT_EQ(Stato(), T(c.stato));
    EXPECT_EQ(FineAnno(), Lista(c.fineAnno));
    EXPECT_EQ(Giri(), Lista(c.giri));
    // The document's key names its registration whenever it has one.
    if (!Giri().isEmpty() && Stato().endsWith(QStringLiteral("|1"))) {
        EXPECT_TRUE(ChiaveGiroValida());
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, Risaldo,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiSaldo)),
    NomeCasoIncassi<CasoSaldo>);

// --- taking a charge off -----------------------------------------------------------------------

class TogliCarico : public ::testing::TestWithParam<MotoreProva>, public BaseIncassiCassa
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }

    // The transaction is confirmed whatever the outcome. When a removal is refused, the unchanged
    // rows the test finds are therefore due to StornaPassatoAnno itself and not to a rollback
    // here.
    bool Togli()
    {
        Transazione t(conn, chiave);
        const bool esito = StornaPassatoAnno(*corsa, errori, 1, 0, 0, 0, true, true, QStringLiteral("V"),
            QStringLiteral("V"), recDat, rec, -100, -100);
        t.conferma();
        return esito;
    }
};

// Taking a charge off kept its registration's key: a later charge without a registration then
// pointed at a number the journal had given to another entry.
TEST_P(TogliCarico, CancellaRigheGiroEChiave)
{
    DocumentoConDettaglio();
    corsa->mtDataElab = QDate(2027, 2, 1);
    ASSERT_TRUE(Salda());
    ASSERT_EQ(Stato(), T("S|122|2027-01-15|2027|1"));

    ASSERT_TRUE(Togli()) << errori.toStdString();
    // The document stays settled and the amount becomes 0, not empty; the date and the
    // registration key are cleared.
    EXPECT_EQ(Stato(), T("S|0|-|0|0"));
    EXPECT_EQ(FineAnno(), QStringList());
    EXPECT_EQ(Giri(), QStringList());
    // The progressive row of the period is kept with its amounts brought back to zero, not
    // deleted.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Anno, Periodo, ImponibIvaCassaIncPag, ImpostaIvaCassaIncPag, "
                                   "ImponibIvaCassaIncPagScad, ImpostaIvaCassaIncPagScad FROM IvaProg")),
        Lista({ "2027|1|0|0|0|0" }));

    // The number is given to another entry; taking off again leaves it alone and says nothing.
    Esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2027, 1, '2027-01-20', "
                       "'FV')"));
    errori.clear();
    ASSERT_TRUE(Togli());
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Anno = 2027 AND NumReg = 1")), 1);
}

// A document without year-end rows: nothing to take off, no registration touched.
TEST_P(TogliCarico, SenzaRigheNonFaNulla)
{
    // Salda is never called, so the only registration is the transfer of the collection. Togli
    // must succeed and leave both it and the collection detail in place.
    DocumentoConDettaglio();
    ASSERT_TRUE(Incassa("61", 20));
    const QStringList giri = Giri();
    ASSERT_TRUE(Togli());
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Giri(), giri);
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 1);
}

// A refused deletion of the registration (a printed journal) fails and leaves the charge whole.
TEST_P(TogliCarico, GiroStampatoRifiuta)
{
    DocumentoConDettaglio();
    corsa->mtDataElab = QDate(2027, 2, 1);
    ASSERT_TRUE(Salda());
    // Marks the transfer registration as printed in the journal, the state in which its deletion
    // is refused.
    Esegui(QStringLiteral("UPDATE MovPnTes SET StatoGio = 'S' WHERE Causale = 'GI'"));
    EXPECT_FALSE(Togli());
    EXPECT_TRUE(errori.contains(QStringLiteral("Giornale Stampato"))) << errori.toStdString();
    EXPECT_EQ(Stato(), T("S|122|2027-01-15|2027|1"));
    EXPECT_EQ(FineAnno(), Lista({ "22|2027|1|100|22" }));
    // The progressive still carries the 22 of VAT, so the refusal left the totals in step with the
    // year-end row and the document.
    EXPECT_EQ(Righe(QStringLiteral("SELECT ImpostaIvaCassaIncPagScad FROM IvaProg")), Lista({ "22" }));
}

INSTANTIATE_TEST_SUITE_P(Motori, TogliCarico, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres));

} // namespace
