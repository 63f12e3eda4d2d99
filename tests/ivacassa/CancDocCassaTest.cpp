// The removal of a cash-basis document on both engines: an invoice loses its year-end charge,
// detail and row; a credit note is taken off its invoice, which is settled again; the texts of a
// missing document, a refused charge and an error name the registration.

#include "ProvaIncassiCassa.h"

#include "ivacassa/CancDocCassa.h"
#include "support/TestiProva.h"

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

class BaseCancDoc : public BaseIncassiCassa
{
protected:
    // Removes a document as part of registration 7 of 2026, the numbers the failure texts must
    // show. The record left open by the fixture is closed first. The transaction is confirmed
    // whatever the outcome, so when a refused removal leaves the data unchanged, that is the work
    // of CancDocCassa and not of a rollback here.
    bool Cancella(const char *notaVar, const char *impNota = "0", const char *segno = "D",
        int32_t identif = 1, const QDate &procDa = {})
    {
        recDat.ChiudiRecDat(rec);
        Transazione t(conn, chiave);
        const bool esito = CancDocCassa(
            *corsa, errori, identif, T(notaVar), Eur(impNota), procDa, QDate(), T(segno), 2026, 7);
        t.conferma();
        return esito;
    }
};

// Covers the invoice side and the failures; the credit notes have a fixture of their own because
// they run from a table of cases.
class CancellaDocumento : public ::testing::TestWithParam<MotoreProva>, public BaseCancDoc
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(CancellaDocumento, FatturaConCarico)
{
    // A second document that must come through untouched, which shows that the removal is limited
    // to the identifier it is given.
    DocumentoCassa altro;
    altro.identif = 2;
    altro.numDoc = "16";
    ScriviDocumento(altro);
    DocumentoConDettaglio();
    // Later than the deadline of 15/01/2027, so settling the unpaid invoice creates the year-end
    // charge and its transfer registration, the things the removal has to take back.
    corsa->mtDataElab = QDate(2027, 2, 1);
    ASSERT_TRUE(Salda());
    ASSERT_EQ(Giri().size(), 1);

    // The note amount 999 is meaningless for an invoice and must have no effect on the result.
    ASSERT_TRUE(Cancella("N", "999")) << errori.toStdString();
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Stato(), T("mancante"));
    EXPECT_EQ(Stato(2), T("N|-|-|0|0"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaDet")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 0);
    EXPECT_EQ(Giri(), QStringList());
    // The charge had also been added to the VAT progressives, so both columns must return to zero.
    EXPECT_EQ(Righe(QStringLiteral("SELECT ImpostaIvaCassaIncPag, ImpostaIvaCassaIncPagScad FROM IvaProg")),
        QStringList { T("0|0") });
}

TEST_P(CancellaDocumento, FatturaSenzaDettaglio)
{
    ScriviDocumento(DocumentoCassa {});
    // The lower-case flag must work like "N", and a document without detail rows is removed
    // without error.
    ASSERT_TRUE(Cancella("n"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaTes")), 0);
}

// A document missing at removal failed with no text at all, and the failure texts lacked the
// registration's year and number.
TEST_P(CancellaDocumento, DocumentoMancanteDettoConAnnoENumero)
{
    DocumentoConDettaglio();
    // No document has identifier 9. The existing one must still be there afterwards.
    EXPECT_FALSE(Cancella("N", "0", "D", 9));
    EXPECT_EQ(errori,
        T("\r\n Cancellazione testata: Impossibile disaggiornare registrazione \r\nAnno: 2026 Numero: 7\r\n"
          "Documento per cassa non trovato (Identif 9)"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaTes")), 1);
}

TEST_P(CancellaDocumento, ErroreLasciaTuttoComEra)
{
    DocumentoConDettaglio();
    corsa->mtDataElab = QDate(2027, 2, 1);
    ASSERT_TRUE(Salda());
    // Changed only after Salda has used the real table, so the charge exists and it is the removal
    // that meets the failing statement.
    corsa->msTabCassaDet = QStringLiteral("TabellaCheNonEsiste");
    EXPECT_FALSE(Cancella("N"));
    EXPECT_TRUE(errori.startsWith(T("\r\n Cancellazione testata: Impossibile disaggiornare registrazione "
                                    "\r\nAnno: 2026 Numero: 7\r\nErrore (")))
        << errori.toStdString();
    // Document state, collection detail and transfer registration are all as Salda left them: a
    // removal that fails takes nothing away.
    EXPECT_EQ(Stato(), T("S|122|2027-01-15|2027|1"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 1);
    EXPECT_EQ(Giri().size(), 1);
}

TEST_P(CancellaDocumento, CaricoNonTogliibileRifiuta)
{
    DocumentoConDettaglio();
    corsa->mtDataElab = QDate(2027, 2, 1);
    ASSERT_TRUE(Salda());
    // Marks the transfer registration as already printed in the VAT register. The charge can then
    // no longer be withdrawn, and the invoice has to stay with it.
    Esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = 'S' WHERE Causale = 'GI'"));
    EXPECT_FALSE(Cancella("N"));
    EXPECT_TRUE(errori.contains(T("Reg.Iva Stampato"))) << errori.toStdString();
    EXPECT_EQ(Stato(), T("S|122|2027-01-15|2027|1"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaDet")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, CancellaDocumento, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres));

// --- credit notes --------------------------------------------------------------------------------

struct CasoNota
{
    const char *nome;
    const char *impNotaVar; // on the invoice's document before the note is taken off
    const char *segno; // the note's causal main sign (the invoice's is "D")
    const char *impNota;
    const char *incasso; // collected before the deadline; "" none
    QDate dataElab;
    const char *procDa; // the counterpart's procedure, open-ended; "" none
    const char *dopo; // ImpNotaVar after
    const char *stato;
};

// The note's amount is added back when its sign differs from the invoice's "D" and subtracted when
// it is the same: -61 + 61 and 30 - 30 both give 0, and -80 + 61 leaves -19 for the other notes.
// 60,996 is first rounded to 61,00. Where 61 had been collected, the invoice reopens; by
// 01/02/2027 the deadline has passed and the remaining 61 of 122 is charged, unless a procedure
// from 01/12/2026 moves the deadline.
const CasoNota CasiNota[] = {
    { "SegnoOppostoSiAggiunge", "-61", "A", "61", "", QDate(2026, 6, 30), "", "0", "N|-|-|0|0" },
    { "StessoSegnoSiToglie", "30", "D", "30", "", QDate(2026, 6, 30), "", "0", "N|-|-|0|0" },
    { "SegnoMinuscolo", "30", "d", "30", "", QDate(2026, 6, 30), "", "0", "N|-|-|0|0" },
    { "AltreNoteRestano", "-80", "A", "61", "", QDate(2026, 6, 30), "", "-19", "N|-|-|0|0" },
    { "ArrotondaAiDecimaliDellaDitta", "-61", "A", "60,996", "", QDate(2026, 6, 30), "", "0", "N|-|-|0|0" },
    { "SaldataDallaNotaSiRiapre", "-61", "A", "61", "61", QDate(2026, 6, 30), "", "0", "N|-|-|0|0" },
    { "RiapertaOltreLaScadenzaCarica", "-61", "A", "61", "61", QDate(2027, 2, 1), "", "0",
        "S|61|2027-01-15|2027|1" },
    { "ProceduraSpostaLaScadenza", "-61", "A", "61", "61", QDate(2027, 2, 1), "2026-12-01", "0",
        "N|-|-|0|0" },
};

class CancellaNota : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoNota>>, public BaseCancDoc
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(CancellaNota, ImportoERisaldo)
{
    const CasoNota &c = std::get<1>(GetParam());
    DocumentoCassa d;
    d.impNotaVar = c.impNotaVar;
    DocumentoConDettaglio(d);
    if (*c.incasso) {
        // The note had settled what was collected: its VAT detail already left the invoice.
        Esegui(QStringLiteral("UPDATE MovPnCassaDet SET ImponibileVar = -50, ImpostaVar = -11"));
        // The record is reopened after the update so that the collection does not work on data
        // read before it.
        recDat.ChiudiRecDat(rec);
        rec = ApriDocumento();
        ASSERT_TRUE(Incassa(c.incasso, 20)) << errori.toStdString();
        // Checks the starting point: collection and note together have settled the invoice without
        // a charge. Otherwise the reopening would prove nothing.
        ASSERT_EQ(Stato(), T("S|-|-|0|0"));
        // Takes the note's share off the detail before the removal, so the full amounts count
        // again when the invoice is settled anew.
        Esegui(QStringLiteral("UPDATE MovPnCassaDet SET ImponibileVar = 0, ImpostaVar = 0"));
    }
    corsa->mtDataElab = c.dataElab;
    // An empty procedure date becomes a null QDate, which stands for no procedure.
    ASSERT_TRUE(Cancella(
        "S", c.impNota, c.segno, 1, *c.procDa ? QDate::fromString(T(c.procDa), Qt::ISODate) : QDate()))
        << errori.toStdString();
    EXPECT_EQ(Righe(QStringLiteral("SELECT ImpNotaVar FROM MovPnCassaTes")), QStringList { T(c.dopo) });
    EXPECT_EQ(Stato(), T(c.stato));
    // Unlike the removal of an invoice, taking off a note must leave the invoice's detail row in
    // place.
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaDet")), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, CancellaNota,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiNota)),
    NomeCasoIncassi<CasoNota>);

} // namespace
