// The look-up of a document of the ledger, the order check of the operations on it and the sum
// of its VAT detail.

#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/ProvaDocumentiCassa.h"

using namespace pn;
using namespace pn::test;

namespace {

// One row of the look-up table: the simulation mode, the document key and the flags go in, and the
// last three fields say what must come out.
struct CasoRicerca
{
    const char *nome;
    // 0 looks in the real ledger, 1 and 2 in the twin tables. The expected copies belong to rows
    // with 1, and rows with 2 expect none.
    int16_t simulaz;
    const char *numDoc;
    const char *dataDoc;
    const char *conto;
    // Non-zero lets the look-up pass from a credit note to the invoice it refers to. With 0, N1
    // gives -1 although its invoice F1 has a document.
    int16_t notaVar;
    bool noCopia;
    // The Identif of the document found, or -1. F1 is stored as 1 in the real table and as 5 in
    // the twin one, so the number also tells which table answered.
    int32_t atteso;
    // The flag is changed in place: 1 becomes 2 once the look-up has moved from a note to its
    // invoice. It can be 2 with a result of -1, as for N4, whose invoice F7 has no document.
    int16_t notaVarDopo;
    const char *copiato; // the reference handed to the copy, nullptr: none
};

// The rows that expect a copy still expect -1, because F7 and F9 have no header in either table.
// What they check is which number is handed to the copy: for N4 it is F7, the invoice, and not the
// note itself.
const CasoRicerca CasiRicerca[] = {
    { "FatturaConDocumento", 0, "F1", "2025-03-10", "0501001", 1, false, 1, 1, nullptr },
    { "SenzaRiguardoAlleMaiuscole", 0, "f1", "2025-03-10", "0501001", 0, false, 1, 0, nullptr },
    { "NotaAggiornataPortaAllaFattura", 0, "N1", "2025-04-01", "0501001", 1, false, 1, 2, nullptr },
    { "NotaNonAggiornataNo", 0, "N2", "2025-04-02", "0501001", 1, false, -1, 1, nullptr },
    { "NotaNonPerCassaNo", 0, "N3", "2025-04-03", "0501001", 1, false, -1, 1, nullptr },
    // an invoice whose document is missing is no credit note
    { "FatturaSenzaDocumentoNonENota", 0, "F9", "2025-03-20", "0501001", 1, false, -1, 1, nullptr },
    { "AltroConto", 0, "F1", "2025-03-10", "0501002", 1, false, -1, 1, nullptr },
    { "SenzaSeguireLeNote", 0, "N1", "2025-04-01", "0501001", 0, false, -1, 0, nullptr },
    { "SimulazioneSulleCopie", 2, "F1", "2025-03-10", "0501001", 1, false, 5, 1, nullptr },
    { "SimulazioneAccettaNotaNonAggiornata", 2, "N2", "2025-04-02", "0501001", 1, false, 5, 2, nullptr },
    { "SimulazioneConCopiaSenzaRegistrazioni", 1, "F7", "2025-03-15", "0501001", 0, false, -1, 0, "F7" },
    { "SimulazioneSenzaCopia", 1, "F7", "2025-03-15", "0501001", 0, true, -1, 0, nullptr },
    { "SimulazioneCopiaLaFatturaPerCassa", 1, "F9", "2025-03-20", "0501001", 1, false, -1, 1, "F9" },
    { "SimulazioneCopiaLaFatturaDellaNota", 1, "N4", "2025-04-04", "0501001", 1, false, -1, 2, "F7" },
};

class Ricerca : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRicerca>>, public BaseIvaCassa
{
protected:
    // A skip here leaves out the test body, but GoogleTest still calls TearDown, which must
    // therefore cope with a base that was not opened.
    void SetUp() override
    {
        if (!ApriIvaCassa(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        // The account of the AltroConto case: F1 exists under 0501001 and must not be found under
        // this one.
        conto("0501002");
        documento(1, "F1", "2025-03-10");
        documento(5, "F1", "2025-03-10", nullptr, "MovPnCassaTesApp");
        fattura({ .numReg = 1, .numDoc = "F1", .dataDoc = "2025-03-10", .statoIva = "A" });
        // F9 has a registration but no document in the ledger, so the look-up must answer -1
        // without taking it for a credit note.
        fattura({ .numReg = 2, .numDoc = "F9", .dataDoc = "2025-03-20", .statoIva = "A" });
        // Each note differs in what decides whether it may be followed: N1 is updated and
        // cash-basis, N2 has no state, N3 is not cash-basis, N4 points to an invoice that has
        // neither registration nor document.
        nota(9, "N1", "2025-04-01", "F1", "2025-03-10", "A", "S");
        nota(10, "N2", "2025-04-02", "F1", "2025-03-10", nullptr, "S");
        nota(11, "N3", "2025-04-03", "F1", "2025-03-10", "A", "N");
        nota(12, "N4", "2025-04-04", "F7", "2025-03-15", "A", "S");
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
    // Registers a credit note with a single line. The original number and date are its link to the
    // invoice; a null state means not updated.
    void nota(int numReg, const char *numDoc, const char *dataDoc, const char *numOrig, const char *dataOrig,
        const char *stato, const char *perCassa)
    {
        registrazione({ .numReg = numReg,
            .causale = "NC",
            .numDoc = numDoc,
            .dataDoc = dataDoc,
            .numDocOrig = numOrig,
            .dataDocOrig = dataOrig,
            .ivaPerCassa = perCassa,
            .statoIva = stato });
        riga({ .numReg = numReg, .numDoc = numDoc, .dataDoc = dataDoc });
    }
};

TEST_P(Ricerca, TrovaOSegueOCopia)
{
    const CasoRicerca &c = std::get<1>(GetParam());
    run->miSimulaz = c.simulaz;
    // Must use the same mode as miSimulaz: it selects the tables, and msTabCassaTes is used
    // further down to build the field names.
    run->ImpostaTabelle(c.simulaz);
    const QString cod = QString::fromLatin1(c.conto);
    // The account code is cut into two, two and the remaining characters: 0501001 gives 05, 01 and
    // 001. The empty first member is the document prefix.
    const ChiaveDocCassa chiaveDoc { {}, QString::fromLatin1(c.numDoc),
        ggUtil().CData(QString::fromLatin1(c.dataDoc)), cod.left(2), cod.mid(2, 2), cod.mid(4) };
    // A local copy, since the look-up writes to the flag and the case is const.
    int16_t notaVar = c.notaVar;
    QString rec;
    int32_t trovato = 0;
    InUnitaDiLavoro(
        conn, chiave, [&] { trovato = CercaDocCassa(*run, doc, rec, chiaveDoc, notaVar, c.noCopia); });
    EXPECT_EQ(trovato, c.atteso);
    EXPECT_EQ(notaVar, c.notaVarDopo);
    // Compares the whole list, so a second copy or an unexpected one fails as well as a missing
    // one.
    EXPECT_EQ(copia.copie, c.copiato ? QStringList { QString::fromLatin1(c.copiato) } : QStringList());
    if (trovato != -1) {
        // left open on the document row, for reading and writing
        EXPECT_EQ(doc.LeggiCampo(rec, run->msTabCassaTes + QStringLiteral(".Identif")).toInt(), trovato);
        // The number is F1 even when the case asked for f1 or for a note: the recordset stands on
        // the invoice's document.
        EXPECT_EQ(doc.LeggiCampo(rec, run->msTabCassaTes + QStringLiteral(".NumDoc")).toString(),
            QStringLiteral("F1"));
        doc.ChiudiRecDat(rec);
    }
}

// Crosses the two engines with the table, so each case runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(IvaCassa, Ricerca,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRicerca)),
    NomeCasoMotore<CasoRicerca>);

// --- order of operations ---------------------------------------------------------------------

struct Operazione
{
    int numReg;
    const char *data;
    bool nota; // a credit note on the document, else a payment line on it
    // "A" is updated; both null and the empty string count as not updated.
    const char *stato;
    const char *conto = "0501001";
    const char *perCassa = "S";
};

// The other operations are placed around a fixed one, number 15 of 10/03/2025. The case says
// whether one of them stands in the way, which one, and why.
struct CasoOrdine
{
    const char *nome;
    std::vector<Operazione> altre;
    // "+" books the operation, "-" takes it off. An earlier operation not yet updated blocks only
    // the first; a later one already updated blocks both.
    const char *segno;
    // Whether the registration number orders operations of the same date. With it, 11 comes before
    // 15 and 18 after; without it, same-day operations are left out.
    bool conNumReg;
    bool atteso;
    const char *reg;
    const char *motivo;
};

// When two operations are in the way the earliest by date is reported: LaPrimaInOrdineDiData lists
// 12 of 20/03 first, yet expects 11 of 05/03. A note of the same day is not counted, even with a
// higher number.
const CasoOrdine CasiOrdine[] = {
    { "PrecedenteNonAggiornata", { { 11, "2025-03-05", false, nullptr } }, "+", true, true, "2025 / 11",
        "precedente non aggiornata" },
    { "SuccessivaGiaAggiornata", { { 12, "2025-03-20", false, "A" } }, "+", true, true, "2025 / 12",
        "successiva già aggiornata" },
    { "TogliendoLaPrecedenteNonConta", { { 11, "2025-03-05", false, nullptr } }, "-", true, false, "", "" },
    { "TogliendoUnaNotaSuccessivaAggiornata", { { 12, "2025-03-20", true, "A" } }, "-", true, true,
        "2025 / 12", "successiva già aggiornata" },
    { "StessaDataNumeroMinoreNonAggiornato", { { 11, "2025-03-10", false, nullptr } }, "+", true, true,
        "2025 / 11", "precedente non aggiornata" },
    { "StessaDataNumeroMaggioreAggiornato", { { 18, "2025-03-10", false, "A" } }, "+", true, true,
        "2025 / 18", "successiva già aggiornata" },
    { "StessaDataSenzaNumeriNonConta", { { 18, "2025-03-10", false, "A" } }, "+", false, false, "", "" },
    { "NotaDelloStessoGiornoNonConta", { { 18, "2025-03-10", true, "A" } }, "+", true, false, "", "" },
    { "AltroContoNonConta", { { 12, "2025-03-20", false, "A", "0501002" } }, "+", true, false, "", "" },
    { "NotaNonPerCassaNonConta", { { 12, "2025-03-20", true, "A", "0501001", "N" } }, "+", true, false, "",
        "" },
    { "StatoVuotoENonAggiornato", { { 11, "2025-03-05", false, "" } }, "+", true, true, "2025 / 11",
        "precedente non aggiornata" },
    { "LaPrimaInOrdineDiData", { { 12, "2025-03-20", false, "A" }, { 11, "2025-03-05", false, nullptr } },
        "+", true, true, "2025 / 11", "precedente non aggiornata" },
    { "SenzaAltreOperazioni", {}, "+", true, false, "", "" },
};

class Ordine : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoOrdine>>, public BaseIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriIvaCassa(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        conto("0501002");
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(Ordine, UnaAltraOperazioneSiMetteDiMezzo)
{
    const CasoOrdine &c = std::get<1>(GetParam());
    documento(1, "F1", "2025-03-10");
    // the operation being processed: a payment of 10/03/2025, number 15
    registrazione({ .numReg = 15, .causale = "INC", .numDoc = nullptr, .dataDoc = nullptr });
    riga({ .numReg = 15, .rigReg = 2, .numDoc = "F1", .dataDoc = "2025-03-10", .ivaPerCassa = "S" });
    for (const Operazione &o : c.altre) {
        if (o.nota) {
            // A note is tied to F1 by the original document in its header, while the account is on
            // its line. The payment below carries both on its line.
            registrazione({ .numReg = o.numReg,
                .dataReg = o.data,
                .causale = "NC",
                .numDoc = "N1",
                .dataDoc = o.data,
                .numDocOrig = "F1",
                .dataDocOrig = "2025-03-10",
                .ivaPerCassa = o.perCassa,
                .statoIva = o.stato });
            riga({ .numReg = o.numReg, .conto = o.conto });
        } else {
            registrazione({ .numReg = o.numReg,
                .dataReg = o.data,
                .causale = "INC",
                .numDoc = nullptr,
                .dataDoc = nullptr,
                .statoIva = o.stato });
            riga({ .numReg = o.numReg,
                .rigReg = 2,
                .conto = o.conto,
                .numDoc = "F1",
                .dataDoc = "2025-03-10",
                .ivaPerCassa = o.perCassa });
        }
    }
    QString rec;
    int16_t nessuna = 0;
    // Opens the recordset that the order check reads the document from, hence the ASSERT: without
    // it the next call would have nothing to work on.
    ASSERT_EQ(CercaDocCassa(*run, doc, rec,
                  { {}, QStringLiteral("F1"), QDate(2025, 3, 10), QStringLiteral("05"), QStringLiteral("01"),
                      QStringLiteral("001") },
                  nessuna, true),
        1);
    // Filled beforehand to show that both texts are overwritten, and emptied when nothing is in
    // the way.
    QString reg = QStringLiteral("prima"), motivo = QStringLiteral("prima");
    EXPECT_EQ(ContrSeqOperaz(*run, doc, rec, QDate(2025, 3, 10), 15, reg, motivo,
                  QString::fromLatin1(c.segno), c.conNumReg),
        c.atteso);
    EXPECT_EQ(reg, QString::fromLatin1(c.reg));
    EXPECT_EQ(motivo, QString::fromUtf8(c.motivo));
    // the document's recordset is neither moved nor closed
    EXPECT_EQ(doc.LeggiCampo(rec, QStringLiteral("MovPnCassaTes.Identif")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Ordine,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiOrdine)),
    NomeCasoMotore<CasoOrdine>);

// --- the sum of the detail -------------------------------------------------------------------

class Somma : public ProvaDocumentiCassa
{
};

TEST_P(Somma, ImponibiliEImposteConLeVariazioni)
{
    // Both tables get the same rows, so that the later change to the twin alone tells which one is
    // summed.
    for (const char *tabella : { "MovPnCassaDet", "MovPnCassaDetApp" }) {
        esegui(QStringLiteral("INSERT INTO %1 (Identif, Iva, Imponibile, Imposta) VALUES (4, '22', 100, 22)")
                   .arg(QLatin1String(tabella)));
        esegui(QStringLiteral(
            "INSERT INTO %1 (Identif, Iva, Imponibile, Imposta, ImponibileVar, ImpostaVar) VALUES "
            "(4, '10', 50, 11, 10, 2.2)")
                   .arg(QLatin1String(tabella)));
        // Belongs to document 5: its 1220 must stay out of the sum for document 4.
        esegui(
            QStringLiteral("INSERT INTO %1 (Identif, Iva, Imponibile, Imposta) VALUES (5, '22', 1000, 220)")
                .arg(QLatin1String(tabella)));
    }
    esegui(
        QStringLiteral("UPDATE MovPnCassaDetApp SET ImponibileVar = -50 WHERE Identif = 4 AND Iva = '22'"));
    // Taxable amounts, taxes and both variations are added: 100 + 22 + 50 + 11 + 10 + 2.2 = 195.2.
    // A document without rows, such as 6, sums to zero.
    EXPECT_EQ(SommaDettCassa(*run, 4), Sql("195.2"));
    EXPECT_EQ(SommaDettCassa(*run, 6), Valuta());
    // From here the sum reads the twin table, where the variation of -50 brings 195.2 down to
    // 145.2.
    run->ImpostaTabelle(1);
    EXPECT_EQ(SommaDettCassa(*run, 4), Sql("145.2"));
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Somma, PN_MOTORI_DB);

} // namespace
