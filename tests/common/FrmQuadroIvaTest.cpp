// The VAT summary window: the header data, one row per VAT code in both currencies, the forced
// codes, the current-currency columns, the right-button toggle of the two difference columns and
// the opener called back when it closes.

#include "common/FrmQuadroIva.h"
#include "contesto/Contesto.h"
#include "support/StatoProgramma.h"
#include "support/TestiProva.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::V;

// The totals by code and the totals summed from the lines differ on purpose, by -0.01 in the
// document's currency (220 less 220.01) and by 0.50 in the current one (110 less 109.5). A test
// can therefore tell which source a cell used.
scIvaApp Codice(const QString &iva, const char *forzatura = "")
{
    scIvaApp r;
    r.osIva = iva;
    r.ouImponibileMon = V("1000");
    r.ouImpostaMon = V("220");
    r.ouImpostaNDMon = V("88");
    r.ouImpostaTotRigheMon = V("220.01");
    r.ouImpostaNDTotRigheMon = V("88.5");
    r.ouImponibile = V("500");
    r.ouImposta = V("110");
    r.ouImpostaND = V("44");
    r.ouImpostaTotRighe = V("109.5");
    r.osForzatura = QString::fromLatin1(forzatura);
    return r;
}

class QuadroIva : public ::testing::Test
{
protected:
    // Only the window's input fields are filled here. Mostra copies them to the controls, so a
    // test can still change a field or add codes before calling it.
    void SetUp() override
    {
        ctx.monDitta.numDec = 2;
        f = std::make_unique<FrmQuadroIva>(ctx);
        f->osNumReg = QStringLiteral("15");
        f->osDataReg = QStringLiteral("10/03/2026");
        f->osCausale = QStringLiteral("FA");
        f->osLabCausale = QStringLiteral("Fattura di acquisto");
        f->osProt = QStringLiteral("Prot. 7 del 10/03/2026");
        f->osDoc = QStringLiteral("Doc. 123 del 05/03/2026");
        f->osClieForn = QStringLiteral("04-01-0001");
        f->osClieFornDesc = QStringLiteral("Fornitore Srl");
        f->osMoneta = QStringLiteral("USD");
        f->osTotDocumMon = QStringLiteral("1.220,00");
        f->osTotDocum = QStringLiteral("610,00");
        f->osInValuta = QStringLiteral("S");
        f->oiNumDecMon = 2;
        // The window gets the address of the fixture's collection, not a copy, so codes added
        // later are seen by Mostra.
        f->ocDatiIva = &dati;
    }
    QString cella(int riga, int colonna) const
    {
        const QTableWidgetItem *c = f->grdIva->item(riga, colonna);
        // A missing item gets its own text, because an empty string is a real result: the
        // difference cell of a forced code must exist and be blank.
        return c ? c->text() : QStringLiteral("<nessuna>");
    }
    bool nascosta(int colonna) const { return f->grdIva->isColumnHidden(colonna); }
    // Sends the press straight to the label and waits for its handler, so the columns can be
    // checked on the next line without running the event loop.
    void premi(Qt::MouseButton tasto)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), f->labMonMov->mapToGlobal(QPointF(2, 2)),
            tasto, tasto, Qt::NoModifier);
        QApplication::sendEvent(f->labMonMov, &e);
    }

    StatoProgramma stato;
    Contesto ctx;
    CollezioneIva dati;
    // Declared last and therefore destroyed first, while the context and the collection it points
    // to still exist.
    std::unique_ptr<FrmQuadroIva> f;
};

// With osInValuta at "S" both currencies are shown. The differences are computed as code total
// less line total and filled in from the start, but their columns stay hidden until the right
// button is pressed.
TEST_F(QuadroIva, TestataERigheNelleDueMonete)
{
    dati.Aggiungi(Codice(QStringLiteral("22")));
    f->Mostra();
    EXPECT_EQ(f->txt(120)->text(), QStringLiteral("15"));
    EXPECT_EQ(f->txt(130)->text(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(f->txt(140)->text(), QStringLiteral("FA"));
    EXPECT_EQ(f->txt(170)->text(), QStringLiteral("04-01-0001"));
    EXPECT_EQ(f->txt(180)->text(), QStringLiteral("USD"));
    EXPECT_EQ(f->Lab(140)->text(), QStringLiteral("Fattura di acquisto"));
    EXPECT_EQ(f->Lab(150)->text(), QStringLiteral("Prot. 7 del 10/03/2026"));
    EXPECT_EQ(f->Lab(160)->text(), QStringLiteral("Doc. 123 del 05/03/2026"));
    EXPECT_EQ(f->Lab(170)->text(), QStringLiteral("Fornitore Srl"));
    EXPECT_EQ(f->Lab(190)->text(), QStringLiteral("1.220,00"));
    EXPECT_EQ(f->Lab(200)->text(), QStringLiteral("610,00"));
    ASSERT_EQ(f->grdIva->rowCount(), 1);
    EXPECT_EQ(cella(0, FrmQuadroIva::ColIva), QStringLiteral("22"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImponibileMon), QStringLiteral("1.000,00"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImpostaMon), QStringLiteral("220,00"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImpostaNDMon), QStringLiteral("88,00"));
    EXPECT_EQ(f->grdIva->item(0, FrmQuadroIva::ColForzatura)->checkState(), Qt::Unchecked);
    EXPECT_EQ(cella(0, FrmQuadroIva::ColQuadrMon), QStringLiteral("-0,01"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImponibile), QStringLiteral("500,00"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImposta), QStringLiteral("110,00"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImpostaND), QStringLiteral("44,00"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColQuadr), QStringLiteral("0,50"));
    EXPECT_TRUE(f->MonetaCorrenteVisibile());
    EXPECT_FALSE(nascosta(FrmQuadroIva::ColImposta));
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColQuadrMon));
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColQuadr));
}

// Every code has its row, however many the invoice has.
TEST_F(QuadroIva, DodiciCodiciDodiciRighe)
{
    for (int i = 1; i <= 12; ++i)
        dati.Aggiungi(Codice(QStringLiteral("C%1").arg(i)));
    f->Mostra();
    ASSERT_EQ(f->grdIva->rowCount(), 12);
    // The first and last rows are checked so that the order in which the codes were added is kept
    // as well as their number.
    EXPECT_EQ(cella(0, FrmQuadroIva::ColIva), QStringLiteral("C1"));
    EXPECT_EQ(cella(11, FrmQuadroIva::ColIva), QStringLiteral("C12"));
}

// An empty collection is a valid input: the grid has no rows, yet the header is still filled.
TEST_F(QuadroIva, RiepilogoVuotoSoloTestata)
{
    f->Mostra();
    EXPECT_EQ(f->grdIva->rowCount(), 0);
    EXPECT_EQ(f->txt(120)->text(), QStringLiteral("15"));
}

TEST_F(QuadroIva, CodiceForzatoPrendeLeImposteDelleRighe)
{
    dati.Aggiungi(Codice(QStringLiteral("22"), "S"));
    dati.Aggiungi(Codice(QStringLiteral("10"), "s"));
    f->Mostra();
    // Forcing replaces both document-currency taxes with the line totals, 220.01 for 220 and 88.50
    // for 88. Nothing is left to reconcile there, so that difference is blank, while the
    // current-currency one keeps its 0.50.
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImpostaMon), QStringLiteral("220,01"));
    EXPECT_EQ(cella(0, FrmQuadroIva::ColImpostaNDMon), QStringLiteral("88,50"));
    EXPECT_EQ(f->grdIva->item(0, FrmQuadroIva::ColForzatura)->checkState(), Qt::Checked);
    EXPECT_EQ(cella(0, FrmQuadroIva::ColQuadrMon), QString());
    EXPECT_EQ(cella(0, FrmQuadroIva::ColQuadr), QStringLiteral("0,50"));
    // Only the capital letter forces.
    EXPECT_EQ(cella(1, FrmQuadroIva::ColImpostaMon), QStringLiteral("220,00"));
    EXPECT_EQ(f->grdIva->item(1, FrmQuadroIva::ColForzatura)->checkState(), Qt::Unchecked);
}

TEST_F(QuadroIva, MonetaDellaDittaNascondeLeColonneCorrenti)
{
    // Only the capital "S" marks a foreign-currency document. The small letter hides the three
    // current-currency amounts, just as an unforced code ignores a small "s".
    f->osInValuta = QStringLiteral("s");
    dati.Aggiungi(Codice(QStringLiteral("22")));
    f->Mostra();
    EXPECT_FALSE(f->MonetaCorrenteVisibile());
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColImponibile));
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColImposta));
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColImpostaND));
    // The current-currency difference still follows the toggle.
    premi(Qt::RightButton);
    EXPECT_FALSE(nascosta(FrmQuadroIva::ColQuadr));
    // The toggle must touch the difference columns alone and not bring back amounts hidden for the
    // company's own currency.
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColImposta));
}

TEST_F(QuadroIva, TastoDestroMostraENascondeLeQuadrature)
{
    dati.Aggiungi(Codice(QStringLiteral("22")));
    f->Mostra();
    // The left button must leave the columns as they are. The first right press then shows both
    // differences together and the second hides both again.
    premi(Qt::LeftButton);
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColQuadrMon));
    premi(Qt::RightButton);
    EXPECT_FALSE(nascosta(FrmQuadroIva::ColQuadrMon));
    EXPECT_FALSE(nascosta(FrmQuadroIva::ColQuadr));
    premi(Qt::RightButton);
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColQuadrMon));
    EXPECT_TRUE(nascosta(FrmQuadroIva::ColQuadr));
}

TEST_F(QuadroIva, OkChiudeERichiamaLApritore)
{
    QWidget apritore;
    apritore.show();
    int richiami = 0;
    // The callback stands in for the opener's return. It counts its calls so that closing the
    // window twice over would be noticed.
    f->ofrmDett = [&] { ++richiami; };
    dati.Aggiungi(Codice(QStringLiteral("22")));
    f->Mostra();
    ASSERT_TRUE(f->Apri(apritore));
    // The opener is disabled as long as the window is open, and closing must enable it again or
    // the user could not go on working in it.
    EXPECT_FALSE(apritore.isEnabled());
    EXPECT_TRUE(f->isVisible());
    f->comOk->click();
    EXPECT_EQ(richiami, 1);
    EXPECT_TRUE(apritore.isEnabled());
    EXPECT_FALSE(f->Caricata());
    // The summary stays the opener's.
    EXPECT_EQ(f->ocDatiIva, nullptr);
    EXPECT_EQ(dati.size(), 1u);
}

} // namespace
