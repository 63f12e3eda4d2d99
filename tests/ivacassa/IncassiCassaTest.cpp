// The collections of a cash-basis document on both engines: the collected total, residual and
// settled flag; recording and removing a collection from each state of the document, before and
// after its deadline; a missing collection; recording then removing restores every table.

#include "ProvaIncassiCassa.h"

#include "ivacassa/IncassiCassa.h"
#include "support/TestiProva.h"

#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

using pn::test::Lista;

// Only "A", in either case, turns into "D". Every other value tried here, the null string
// included, falls back to "A", so the result is a usable side even when the input is not.
TEST(InvDareAvere, LatoOpposto)
{
    EXPECT_EQ(InvDareAvere(QStringLiteral("A")), QStringLiteral("D"));
    EXPECT_EQ(InvDareAvere(QStringLiteral("a")), QStringLiteral("D"));
    EXPECT_EQ(InvDareAvere(QStringLiteral("D")), QStringLiteral("A"));
    EXPECT_EQ(InvDareAvere(QString()), QStringLiteral("A"));
    EXPECT_EQ(InvDareAvere(QStringLiteral("X")), QStringLiteral("A"));
}

// --- collected total, residual, settled --------------------------------------------------------

struct CasoPerc
{
    // Each row weighs one new line against those already stored. incPrec is the sum of the stored
    // rows, incassato adds the new line to it, and residuo is totale less incassato.
    const char *nome;
    std::vector<const char *> righe; // "amount|side" recorded on the document
    const char *totale;
    // The line being weighed is passed as arguments and not stored, so it counts only through
    // importo and lato.
    const char *importo;
    const char *lato;
    const char *incPrec, *incassato, *residuo;
    // Settled means a residual of zero or less: 0.01 still open is not settled, while 8 collected
    // too much is.
    bool saldato;
};

// Rows on side A add and rows on side D subtract, whatever their case or surrounding spaces. In
// RigheMisteEMinuscole 100 less 20 gives 80 before the new line, and 42 more makes 122, so nothing
// is left. A stored negative amount keeps its sign: 122 and -100 both on A leave 22 collected and
// 100 open. With no rows and a zero total the residual is 0, which counts as settled.
const CasoPerc CasiPerc[] = {
    { "PrimoIncasso", {}, "122", "61", "A", "0", "61", "61", false },
    { "UnCentesimoAncoraAperto", { "100|A" }, "122", "21.99", "A", "100", "121.99", "0.01", false },
    { "PariAlResiduoSalda", { "100|A" }, "122", "22", "A", "100", "122", "0", true },
    { "OltreIlResiduoSalda", { "100|A" }, "122", "30", "A", "100", "130", "-8", true },
    { "LatoOppostoRiduce", { "100|A" }, "122", "10", "D", "100", "90", "32", false },
    { "RigheMisteEMinuscole", { "100|a", "20|D" }, "122", "42", "a", "80", "122", "0", true },
    { "LatoConSpazi", { "100|a ", "20|D" }, "122", "42", " a", "80", "122", "0", true },
    { "InsolutoMemorizzatoNegato", { "122|A", "-100|A" }, "122", "0", "A", "22", "22", "100", false },
    { "NessunaRigaNessunTotale", {}, "0", "0", "A", "0", "0", "0", true },
};

class PercIncassata : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPerc>>,
                      public BaseIncassiCassa
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from the function it stands in, so the check has to sit in SetUp
        // itself; the test body then does not run.
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    // GoogleTest calls TearDown after a skipped SetUp too, so FermaIncassi also runs when
    // AvviaIncassi returned false.
    void TearDown() override { FermaIncassi(); }
};

TEST_P(PercIncassata, TotaliResiduoESaldo)
{
    const CasoPerc &c = std::get<1>(GetParam());
    // Rows of a case share the registration 2026/20, so the line number is what tells them apart.
    int riga = 1;
    for (const char *r : c.righe) {
        // The split keeps spaces, so "100|a " stores the side with its trailing blank, as
        // LatoConSpazi needs.
        const QStringList p = T(r).split(u'|');
        Esegui(QStringLiteral(
            "INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere) "
            "VALUES (1, 2026, 20, %1, %2, '%3')")
                   .arg(riga++)
                   .arg(p[0], p[1]));
    }
    // Another document's rows never count.
    Esegui(
        QStringLiteral("INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere) "
                       "VALUES (2, 2026, 20, 1, 500, 'A')"));

    Valuta incassato, residuo, incPrec;
    // Starts as the opposite of the expected value, so the check passes only if CalcPercIncassata
    // really writes the flag.
    bool saldato = !c.saldato;
    EXPECT_TRUE(CalcPercIncassata(*corsa, 1, Eur(c.totale), Eur(c.importo), T(c.lato), incassato,
        QStringLiteral("A"), saldato, residuo, incPrec));
    EXPECT_EQ(incPrec, Eur(c.incPrec));
    EXPECT_EQ(incassato, Eur(c.incassato));
    EXPECT_EQ(residuo, Eur(c.residuo));
    EXPECT_EQ(saldato, c.saldato);
}

INSTANTIATE_TEST_SUITE_P(Motori, PercIncassata,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPerc)),
    NomeCasoIncassi<CasoPerc>);

// --- the document's states ---------------------------------------------------------------------

enum class Prima {
    // Prepara reaches these states through the same recording and settlement calls the tests
    // exercise, so the rows, shares and transfers behind them are the real ones and not
    // hand-written inserts.
    Aperto, // nothing collected
    Incassato61, // 61 collected (2026/20) before the deadline
    Saldato, // 122 collected (2026/20) before the deadline
    Caricato, // nothing collected, charged at the deadline
    CaricatoParziale, // 61 collected (2026/20), the rest charged at the deadline
};

// Shared by the recording, removal and single-behaviour fixtures, which therefore start from
// identical documents.
class BaseStatiIncassi : public BaseIncassiCassa
{
protected:
    // It returns void because the ASSERT macros need a function without a return value.
    void Prepara(Prima prima)
    {
        DocumentoConDettaglio();
        // A run date ahead of the deadline of 15 January 2027 lets the collections below be
        // recorded without charging any remainder.
        corsa->mtDataElab = QDate(2026, 6, 30);
        if (prima == Prima::Incassato61 || prima == Prima::CaricatoParziale) {
            ASSERT_TRUE(Incassa("61", 20)) << errori.toStdString();
        }
        if (prima == Prima::Saldato) {
            ASSERT_TRUE(Incassa("122", 20)) << errori.toStdString();
        }
        // The charge comes after the collection: with 61 already in, only the other 61 is charged,
        // while the Caricato state has the whole 122 charged.
        if (prima == Prima::Caricato || prima == Prima::CaricatoParziale) {
            corsa->mtDataElab = QDate(2027, 2, 1);
            ASSERT_TRUE(Salda()) << errori.toStdString();
            ASSERT_TRUE(ChiaveGiroValida());
        }
    }
    // Rows are picked by registration number alone, so each collection in a test needs a number of
    // its own: 20 for the one made by Prepara, 30 for the one under test.
    QStringList Incasso(int32_t numReg)
    {
        return Righe(QStringLiteral("SELECT Importo, DareAvere, AnnoMovIva, NumRegMovIva, IncNotaVar FROM "
                                    "MovPnCassaIncassi WHERE NumReg = %1")
                         .arg(numReg));
    }
};

// --- recording -----------------------------------------------------------------------------------

struct CasoIns
{
    const char *nome;
    Prima prima;
    const char *importo;
    const char *lato;
    QDate dataElab;
    // Settled flag, residual charged at the deadline, deadline, then year and number of the
    // deadline's transfer registration. A residual of "-" means the document was never charged; 0
    // is what remains after a charge has been lifted.
    const char *stato;
    // Rows charged at the deadline: VAT code, year, period, taxable amount and tax. An
    // initializer_list does not own its elements, and the copies made by ValuesIn still point at
    // the arrays of the table, so these lists must be braced directly in a table that lives as
    // long as the program.
    std::initializer_list<const char *> fineAnno;
    // Transfer registrations as date, side and amount. The test sorts what it reads as text, so
    // these must be written in text order: "D|11" comes before "D|5.5".
    std::initializer_list<const char *> giri;
    // Amount, side, year and number of its transfer, and the credit-note mark. The transfer is
    // 2026/1 on a document without earlier collections and 2026/2 when Prepara has already
    // recorded one.
    const char *incasso; // the row of the line, 2026/30
    // Only 2 sets the mark to "S" in the stored row; 1 leaves it at "N".
    int16_t notaVar = 0;
    // An unpaid item, "s" or "S", is stored with its amount negated and its side inverted: 100 on
    // D becomes -100 on A, which still lowers the collected total.
    const char *insoluto = "N";
};

// Defined ahead of the tables, because namespace-scope objects in one source file are initialised
// in order and the tables copy these dates.
const QDate PrimaScad(2026, 6, 30);
const QDate DopoScad(2027, 2, 1);

// The document is 122, of which 22 is VAT, so a collection moves 22/122 of its amount: 61 moves 11
// and 30.5 moves 5.5. The tax moved stops at the document's own: 150 collected still moves 22.
// Taking 22 back from a settled document returns 3.97; after the deadline that remainder is
// charged at once as 18.03 plus 3.97, with a transfer dated 15 January 2027. A new collection on a
// charged document lifts the old charge first, then charges what is left only if the deadline has
// passed.
const CasoIns CasiIns[] = {
    { "ApertoParziale", Prima::Aperto, "61", "A", PrimaScad, "N|-|-|0|0", {}, { "2026-03-10|D|11" },
        "61|A|2026|1|N" },
    { "ApertoSaldato", Prima::Aperto, "122", "A", PrimaScad, "S|-|-|0|0", {}, { "2026-03-10|D|22" },
        "122|A|2026|1|N" },
    { "ApertoOltreIlTotale", Prima::Aperto, "150", "A", PrimaScad, "S|-|-|0|0", {}, { "2026-03-10|D|22" },
        "150|A|2026|1|N" },
    // A line after the deadline on an open document charges nothing: the expiry does.
    { "ApertoParzialeOltreScadenza", Prima::Aperto, "61", "A", DopoScad, "N|-|-|0|0", {},
        { "2026-03-10|D|11" }, "61|A|2026|1|N" },
    { "SaldatoRiapertoPrimaDellaScadenza", Prima::Saldato, "22", "D", PrimaScad, "N|-|-|0|0", {},
        { "2026-03-10|A|3.97", "2026-03-10|D|22" }, "22|D|2026|2|N" },
    { "SaldatoRiapertoOltreLaScadenza", Prima::Saldato, "22", "D", DopoScad, "S|22|2027-01-15|2027|1",
        { "22|2027|1|18.03|3.97" }, { "2026-03-10|A|3.97", "2026-03-10|D|22", "2027-01-15|D|3.97" },
        "22|D|2026|2|N" },
    { "CaricatoSaldatoDallIncasso", Prima::Caricato, "122", "A", DopoScad, "S|0|-|0|0", {},
        { "2026-03-10|D|22" }, "122|A|2026|1|N" },
    { "CaricatoRestaApertoOltreLaScadenza", Prima::CaricatoParziale, "30.5", "A", DopoScad,
        "S|30.5|2027-01-15|2027|1", { "22|2027|1|25|5.5" },
        { "2026-03-10|D|11", "2026-03-10|D|5.5", "2027-01-15|D|5.5" }, "30.5|A|2026|2|N" },
    { "CaricatoRestaApertoPrimaDellaScadenza", Prima::CaricatoParziale, "30.5", "A", PrimaScad, "N|0|-|0|0",
        {}, { "2026-03-10|D|11", "2026-03-10|D|5.5" }, "30.5|A|2026|2|N" },
    { "InsolutoNegatoEInvertito", Prima::Incassato61, "100", "D", PrimaScad, "N|-|-|0|0", {},
        { "2026-03-10|A|18.03", "2026-03-10|D|11" }, "-100|A|2026|2|N", 0, "s" },
    { "PerNotaDiVariazione", Prima::Aperto, "61", "A", PrimaScad, "N|-|-|0|0", {}, { "2026-03-10|D|11" },
        "61|A|2026|1|S", 2 },
    { "NotaVarUnoNonSegna", Prima::Aperto, "61", "A", PrimaScad, "N|-|-|0|0", {}, { "2026-03-10|D|11" },
        "61|A|2026|1|N", 1 },
};

class RegistraIncasso : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoIns>>,
                        public BaseStatiIncassi
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(RegistraIncasso, StatoRigheEGiri)
{
    const CasoIns &c = std::get<1>(GetParam());
    Prepara(c.prima);
    // Set after Prepara, which leaves its own run date behind; this one decides whether a
    // remainder is charged.
    corsa->mtDataElab = c.dataElab;
    errori.clear();
    ASSERT_TRUE(Incassa(c.importo, 30, c.lato, c.notaVar, c.insoluto)) << errori.toStdString();

    EXPECT_EQ(Stato(), T(c.stato));
    EXPECT_EQ(FineAnno(), Lista(c.fineAnno));
    QStringList giri = Giri();
    giri.sort();
    EXPECT_EQ(giri, Lista(c.giri));
    EXPECT_EQ(Incasso(30), Lista({ c.incasso }));
    // A state ending in 1 holds the number of a deadline transfer, so its key is checked; the
    // others end in 0 and have none.
    if (T(c.stato).endsWith(QStringLiteral("|1"))) {
        EXPECT_TRUE(ChiaveGiroValida());
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, RegistraIncasso,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiIns)),
    NomeCasoIncassi<CasoIns>);

// --- removal -------------------------------------------------------------------------------------

struct CasoCanc
{
    const char *nome;
    Prima prima;
    // Recorded after the state is prepared, so removal can be tried on a document with two
    // collections.
    const char *secondo; // a second collection recorded (2026/30) before the deadline; "" none
    // 20 removes the collection made by Prepara, 30 the second one.
    int32_t togli; // the registration whose line is removed
    QDate dataElab;
    const char *procDa; // the counterpart's procedure at removal, open-ended; "" none
    const char *stato;
    std::initializer_list<const char *> fineAnno;
    std::initializer_list<const char *> giri;
};

// Removal recomputes the document from the collections that remain. With 61 and 122 recorded, the
// second moved only the 11 of tax still left, and removing the first leaves 122, so the document
// stays settled. Removing the only 61 from a partly charged document lifts its charge and charges
// the full 122 again, as 100 plus 22. With a procedure open since 1 December 2026, before the
// deadline, the charge is lifted and not made again, so the document ends open.
const CasoCanc CasiCanc[] = {
    { "UnicoIncasso", Prima::Incassato61, "", 20, PrimaScad, "", "N|-|-|0|0", {}, {} },
    { "QuelloCheSaldavaPrimaDellaScadenza", Prima::Incassato61, "61", 30, PrimaScad, "", "N|-|-|0|0", {},
        { "2026-03-10|D|11" } },
    { "QuelloCheSaldavaOltreLaScadenza", Prima::Incassato61, "61", 30, DopoScad, "", "S|61|2027-01-15|2027|1",
        { "22|2027|1|50|11" }, { "2026-03-10|D|11", "2027-01-15|D|11" } },
    { "RestaSaldatoDalSecondo", Prima::Incassato61, "122", 20, DopoScad, "", "S|-|-|0|0", {},
        { "2026-03-10|D|11" } },
    { "DaCaricatoRicaricaTutto", Prima::CaricatoParziale, "", 20, DopoScad, "", "S|122|2027-01-15|2027|1",
        { "22|2027|1|100|22" }, { "2027-01-15|D|22" } },
    { "DaCaricatoConProceduraRestaAperto", Prima::CaricatoParziale, "", 20, DopoScad, "2026-12-01",
        "N|0|-|0|0", {}, {} },
};

class TogliIncasso : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoCanc>>,
                     public BaseStatiIncassi
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(TogliIncasso, StatoRigheEGiri)
{
    const CasoCanc &c = std::get<1>(GetParam());
    Prepara(c.prima);
    // An empty literal starts with its terminator, so testing the first character tells whether
    // there is a second collection.
    if (*c.secondo) {
        // Set again because Prepara leaves a date in 2027 after a charged state, and this
        // collection belongs before the deadline.
        corsa->mtDataElab = PrimaScad;
        ASSERT_TRUE(Incassa(c.secondo, 30)) << errori.toStdString();
    }
    corsa->mtDataElab = c.dataElab;
    errori.clear();
    // The removal is called directly, so the test opens the transaction itself; conferma is
    // reached only when the removal succeeded.
    Transazione t(conn, chiave);
    // The three account parts are those of 01-03-101. The last two dates bound the counterpart's
    // procedure, and an invalid QDate stands for no bound.
    ASSERT_TRUE(CancIncassoCassa(*corsa, errori, recDat, rec, 2026, c.togli, 2, 2026, 1, QStringLiteral("01"),
        QStringLiteral("03"), QStringLiteral("101"),
        *c.procDa ? QDate::fromString(T(c.procDa), Qt::ISODate) : QDate(), QDate()))
        << errori.toStdString();
    t.conferma();

    EXPECT_EQ(Stato(), T(c.stato));
    EXPECT_EQ(FineAnno(), Lista(c.fineAnno));
    QStringList giri = Giri();
    giri.sort();
    EXPECT_EQ(giri, Lista(c.giri));
    EXPECT_EQ(Incasso(c.togli), QStringList());
    // The VAT shares of the removed collection must go with its row.
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet"), QStringLiteral("NumReg = %1").arg(c.togli)), 0);
    if (T(c.stato).endsWith(QStringLiteral("|1"))) {
        EXPECT_TRUE(ChiaveGiroValida());
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, TogliIncasso,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiCanc)),
    NomeCasoIncassi<CasoCanc>);

// --- single behaviours ---------------------------------------------------------------------------

class Incassi : public ::testing::TestWithParam<MotoreProva>, public BaseStatiIncassi
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }

    // Every table the collections touch; the progressives without the rows left at zero.
    QStringList Fotografia()
    {
        // Each query's text goes in ahead of its rows, so a mismatch shows which table differs and
        // rows of one table cannot pass for another's. The ordering keeps two snapshots
        // comparable. Progressives at zero are left out because a row created by recording and
        // brought back to zero by removal is not a difference.
        QStringList f;
        for (const char *sql : { "SELECT * FROM MovPnCassaTes ORDER BY Identif",
                 "SELECT * FROM MovPnCassaDet ORDER BY Identif, Iva",
                 "SELECT * FROM MovPnCassaIncassi ORDER BY Identif, AnnoReg, NumReg, RigReg",
                 "SELECT Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, RigReg, Imponibile, Imposta, "
                 "PassatoAnno "
                 "FROM MovPnCassaIncDet ORDER BY Identif, Iva, AnnoReg, NumReg, RigReg, PassatoAnno",
                 "SELECT Anno, NumReg, DataReg, Causale FROM MovPnTes ORDER BY Anno, NumReg",
                 "SELECT Anno, NumReg, RigReg, DareAvere, Importo FROM MovPnDett ORDER BY Anno, NumReg, "
                 "RigReg",
                 "SELECT COUNT(*) FROM MovPnDettApp",
                 "SELECT Anno, Iva, TipoReg, Pref, Periodo, ImponibIvaCassaIncPag, ImpostaIvaCassaIncPag, "
                 "ImponibIvaCassaIncPagAnno, ImpostaIvaCassaIncPagAnno, ImponibIvaCassaIncPagScad, "
                 "ImpostaIvaCassaIncPagScad FROM IvaProg WHERE ImponibIvaCassaIncPag <> 0 OR "
                 "ImpostaIvaCassaIncPag <> 0 OR ImponibIvaCassaIncPagAnno <> 0 OR ImpostaIvaCassaIncPagAnno "
                 "<> 0 "
                 "OR ImponibIvaCassaIncPagScad <> 0 OR ImpostaIvaCassaIncPagScad <> 0 ORDER BY Anno, Iva, "
                 "Periodo",
                 "SELECT Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare, ProgrAvere FROM "
                 "PdcProg WHERE ProgrDare <> 0 OR ProgrAvere <> 0 ORDER BY Anno, CoPartGruppo, CoPartMastro, "
                 "CoPartConto" })
            f << T(sql) << Righe(T(sql));
        return f;
    }
};

// Recording lines of every kind and removing them in reverse order gives back every table.
TEST_P(Incassi, RegistraPoiTogliRipristinaTutto)
{
    // A second document that nothing here collects on: a write that strays beyond document 1 shows
    // up in the snapshot.
    DocumentoCassa secondo;
    secondo.identif = 2;
    secondo.numDoc = "16";
    ScriviDocumento(secondo);
    DocumentoConDettaglio();
    // Progressives already there are brought back to their amounts, not to zero.
    Esegui(
        QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, ImponibIvaCassaIncPag, "
                       "ImpostaIvaCassaIncPag, ImponibIvaCassaIncPagAnno, ImpostaIvaCassaIncPagAnno) VALUES "
                       "(2026, '22', 'V', 'V', 1, 1000, 220, 1000, 220)"));
    const QStringList prima = Fotografia();

    struct Linea
    {
        const char *importo, *lato;
        int16_t notaVar;
        const char *insoluto;
        // The same year must be given again at removal, so it is kept with the line.
        int16_t annoPer;
    };
    // The collected total runs 50, 80, 70, 50, 122. The unpaid 20 on D becomes -20 on A and lowers
    // it, and the last line settles the document exactly.
    const Linea linee[] = { { "50", "A", 0, "N", 2026 }, { "30", "A", 2, "N", 2027 },
        { "10", "D", 0, "N", 2026 }, { "20", "D", 0, "S", 2026 }, { "72", "A", 0, "N", 2026 } };
    int32_t numReg = 40;
    for (const Linea &l : linee) {
        ASSERT_TRUE(Incassa(l.importo, numReg++, l.lato, l.notaVar, l.insoluto, l.annoPer))
            << errori.toStdString();
    }
    ASSERT_EQ(Stato(), T("S|-|-|0|0"));
    // One transfer for each of the five lines.
    ASSERT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale = 'GI'")), 5);
    // Proves that recording changed the tables; without it the final comparison would also pass if
    // nothing had been written.
    ASSERT_NE(Fotografia(), prima);

    // The index is signed so that the loop can end below zero, and 40 + i gives back the number
    // the line was recorded under.
    for (int i = std::size(linee) - 1; i >= 0; --i)
        ASSERT_TRUE(Storna(40 + i, linee[i].annoPer)) << errori.toStdString();
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Fotografia(), prima);
}

// A collection missing at removal was reported as an error while the registration was committed
// as de-updated: it is a warning, and the removal goes on.
TEST_P(Incassi, IncassoMancanteAvvisa)
{
    DocumentoConDettaglio();
    ASSERT_TRUE(Incassa("61", 20));
    const QStringList giri = Giri();
    errori.clear();
    // Registration 30 was never recorded; only 20 exists, and the checks below expect its row,
    // transfer and state untouched.
    EXPECT_TRUE(Storna(30));
    EXPECT_EQ(errori, QString());
    corsa->ConfermaUnita();
    EXPECT_EQ(corsa->msAvvisi,
        QStringLiteral("\r\n Warning: Non trovato Pagamento da disaggiornare (2026 30 Conto 01-03-101"));
    EXPECT_EQ(Giri(), giri);
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncassi")), 1);
    EXPECT_EQ(Stato(), T("N|-|-|0|0"));
}

// The same line twice: the second is refused with its text and leaves nothing behind.
TEST_P(Incassi, RigaGiaRegistrataRifiutata)
{
    DocumentoConDettaglio();
    ASSERT_TRUE(Incassa("61", 20));
    const QStringList giri = Giri();
    // Cleared because the refusal is compared with the whole text, not searched for in it.
    errori.clear();
    EXPECT_FALSE(Incassa("61", 20));
    EXPECT_EQ(
        errori, QStringLiteral("\r\n Impossibile inserire Pagamento registrazione (2026 20 Conto 01-03-101"));
    EXPECT_EQ(Giri(), giri);
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 1);
    EXPECT_EQ(Stato(), T("N|-|-|0|0"));
}

// A remainder of exempt codes charged at the deadline moves no VAT and writes no registration,
// yet the document is charged all the same: settled, with its residual and deadline, and no key.
TEST_P(Incassi, CaricoSenzaImpostaSenzaGiro)
{
    DocumentoConDettaglio(DocumentoCassa {}, "122", "0", "ES");
    ASSERT_TRUE(Incassa("122", 20));
    corsa->mtDataElab = QDate(2027, 2, 1);
    // Taking 22 back leaves 100 collected out of 122, so after the deadline the remaining 22 is
    // charged with no tax.
    ASSERT_TRUE(Incassa("22", 30, "D")) << errori.toStdString();
    EXPECT_EQ(Stato(), T("S|22|2027-01-15|0|0"));
    EXPECT_EQ(FineAnno(), Lista({ "ES|2027|1|22|0" }));
    EXPECT_EQ(Giri(), QStringList());

    // Settled again by its collections, then charged afresh by the settlement: still no key.
    ASSERT_TRUE(Incassa("22", 31));
    EXPECT_EQ(Stato(), T("S|0|-|0|0"));
    EXPECT_EQ(FineAnno(), QStringList());
    // The run date is still past the deadline, so reopening the document charges the same 22
    // again.
    ASSERT_TRUE(Storna(31));
    EXPECT_EQ(Stato(), T("S|22|2027-01-15|0|0"));
    EXPECT_EQ(FineAnno(), Lista({ "ES|2027|1|22|0" }));
}

// A simulated run writes its rows in the twins with no transfer registration.
TEST_P(Incassi, SimulazioneNeiGemelli)
{
    ScriviDocumento(DocumentoCassa {}, QStringLiteral("MovPnCassaTesApp"));
    Esegui(QStringLiteral("INSERT INTO MovPnCassaDetApp (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                          "Imposta) VALUES (1, '22', 2026, 5, 1, 100, 22)"));
    corsa->miSimulaz = 1;
    // The switch to the twin tables comes before the document is opened and collected, so that
    // both use the twins.
    corsa->ImpostaTabelle(1);
    rec = ApriDocumento(1, QStringLiteral("MovPnCassaTesApp"));
    // The stored row then carries year -1 and number 0 in place of a transfer's key.
    ASSERT_TRUE(Incassa("122", 20)) << errori.toStdString();
    EXPECT_EQ(Righe(QStringLiteral("SELECT Importo, AnnoMovIva, NumRegMovIva FROM MovPnCassaIncassiApp")),
        Lista({ "122|-1|0" }));
    EXPECT_EQ(Righe(QStringLiteral("SELECT Saldato FROM MovPnCassaTesApp")), Lista({ "S" }));
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDetApp")), 1);
    // Counts cannot be negative, so a zero sum means that both real tables are empty.
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncassi")) + Conta(QStringLiteral("MovPnCassaIncDet")), 0);
    EXPECT_EQ(Giri(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Motori, Incassi, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres));

} // namespace
