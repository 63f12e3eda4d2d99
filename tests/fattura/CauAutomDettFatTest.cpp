// The causal-guided proposals of a new invoice line: the counter-account first, then the guide
// rows with their side and VAT code, then nothing.

#include "BancoFattura.h"

#include <QRadioButton>

namespace pn::test {

// Two guide rows for causal FV that differ in account, side and VAT code, so a proposed line shows
// which row it came from: row 1 is 07-01-001, credit, code 10; row 2 is 08-01-001, debit, no code.
class CauAutomDettFat : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        ProvaDettFat::SetUp();
        esegui(
            QStringLiteral("INSERT INTO CauGuida (Causale, Riga, Segno, Gruppo, Mastro, Conto, Iva) VALUES "
                           "('FV', 1, 'A', '07', '01', '001', '10')"));
        esegui(
            QStringLiteral("INSERT INTO CauGuida (Causale, Riga, Segno, Gruppo, Mastro, Conto, Iva) VALUES "
                           "('FV', 2, 'D', '08', '01', '001', NULL)"));
        riga(1, "05-01-001", "D", "100");
    }
    // Saves the proposed line so that the next "Nuovo" moves on to the following proposal. setText
    // does not run the focus handlers that carry field 40 into field 90, so both amounts are set
    // here.
    void salvaConImporto()
    {
        f->txt(40)->setText(QStringLiteral("100"));
        f->txt(90)->setText(QStringLiteral("100"));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    }
};

TEST_P(CauAutomDettFat, ContropartitaPoiRigheGuidaPoiNulla)
{
    apri([](MembriDettFat &m) {
        m.obInIns = true;
        // The counter-account equals the account of guide row 2, so the first and third proposals
        // show the same code; the debit side checked on the third helps identify the guide row.
        m.osCoPartGruppo = QStringLiteral("08");
        m.osCoPartMastro = QStringLiteral("01");
        m.osCoPartConto = QStringLiteral("001");
    });
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("08-01-001"));
    EXPECT_EQ(f->lab(20)->text(), QStringLiteral("Ricavi"));
    salvaConImporto();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("07-01-001"));
    EXPECT_TRUE(f->OptAvere->isChecked());
    EXPECT_EQ(f->txt(30)->text(), QStringLiteral("10")) << "the guide row's VAT code";
    salvaConImporto();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("08-01-001"));
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("D"));
    salvaConImporto();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QString()) << "the guide is exhausted";
    // -1 marks the end of the proposals.
    EXPECT_EQ(f->miPassoCauAutom, -1);
}

TEST_P(CauAutomDettFat, CodiceIvaProprioDelClienteResta)
{
    apri([](MembriDettFat &m) {
        m.obInIns = true;
        // The customer's own code 22 competes with the 10 of guide row 1 and must win.
        m.osCliForIva = QStringLiteral("22");
    });
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("07-01-001")) << "no counter-account: the guide at once";
    EXPECT_EQ(f->txt(30)->text(), QStringLiteral("22"));
}

TEST_P(CauAutomDettFat, RegistrazioneEsistenteSenzaProposte)
{
    // obInIns is not set here, so the guide rows are present but must stay unused.
    apri();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, CauAutomDettFat, PN_MOTORI_DB);

} // namespace pn::test
