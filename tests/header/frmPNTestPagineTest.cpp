// The tab pages of the customer/supplier panel, the switch between that panel and the general
// one, and the reference-invoice panel of a variation note.

#include "header/frmPNTest.h"
#include "support/Attesa.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Fixture with the window shown and active, the customer/supplier panel up in mode 1 and page 0 in
// front, so every test starts from the same page.
class PagineTestata : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.show();
        f.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // fixture waits for activation before any field takes the focus.
        AttendiFinche([this] { return QApplication::activeWindow() == &f; });
        f.PicClieVis(1, true);
        f.SistemaPagina(0, false);
    }

    QWidget *fuoco() const { return QApplication::focusWidget(); }

    StatoProgramma stato;
    frmPNTest f;
};

TEST_F(PagineTestata, UnaSchedaPortaDavantiLaSuaPaginaEIlSuoCampo)
{
    // Changing the index makes the tab bar emit its signal, so the page switch runs from the bar
    // itself and not from a direct call.
    f.TasPagine->setCurrentIndex(1);
    EXPECT_EQ(f.PaginaCorrente(), 1);
    EXPECT_TRUE(f.PicClieFornDet[1]->isVisible());
    EXPECT_TRUE(f.PicClieFornDet[1]->isEnabled());
    EXPECT_FALSE(f.PicClieFornDet[0]->isEnabled());
    EXPECT_FALSE(f.PicClieFornDet[2]->isEnabled());
    EXPECT_EQ(fuoco(), f.txt(1410));

    f.TasPagine->setCurrentIndex(2);
    EXPECT_EQ(fuoco(), f.Che(280));
}

TEST_F(PagineTestata, LaSchedaGiaSceltaNonSpostaNulla)
{
    f.txt(40)->setFocus();
    // Called directly: setCurrentIndex(0) on a bar already at 0 emits nothing, and the test would
    // pass without running the handler.
    f.TasPagine_Click();
    EXPECT_EQ(f.PaginaCorrente(), 0);
    EXPECT_EQ(fuoco(), f.txt(40));
}

TEST_F(PagineTestata, SenzaRigaDelCodiceLaPrimaPaginaVaAlPagamento)
{
    // Mode 2 hides the code row. Page 1 is visited first because going from 0 to 0 would not count
    // as a change.
    f.PicClieVis(2, true);
    f.TasPagine->setCurrentIndex(1);
    f.TasPagine->setCurrentIndex(0);
    EXPECT_FALSE(f.PicClieForn1->isVisible());
    EXPECT_EQ(fuoco(), f.txt(180));
}

TEST_F(PagineTestata, IlCampoNascostoConIlPannelloRiprendeIlFuoco)
{
    f.txt(180)->setFocus();
    f.PicClieVis(0, true);
    EXPECT_TRUE(f.PicDiversi->isVisible());
    EXPECT_FALSE(f.PicClieForn->isVisible());
    // Focus moves to 140 while the panel is hidden, so finding it on 180 at the end proves that it
    // was put back.
    f.txt(140)->setFocus();
    f.PicClieVis(1, true);
    EXPECT_TRUE(f.PicClieForn->isVisible());
    EXPECT_FALSE(f.PicDiversi->isVisible());
    EXPECT_EQ(fuoco(), f.txt(180));
}

TEST_F(PagineTestata, UnCampoFuoriDalPannelloNonVieneRicordato)
{
    f.txt(40)->setFocus();
    f.PicClieVis(0, true);
    f.txt(30)->setFocus();
    f.PicClieVis(1, true);
    EXPECT_EQ(fuoco(), f.txt(30));
}

TEST_F(PagineTestata, FatturaDiRiferimentoSoloPerLeNoteDiVariazione)
{
    f.causale.msNotaVar = QStringLiteral("S");
    f.MostraDocNotaCred();
    EXPECT_TRUE(f.PicDocOrig->isVisible());
    // Filled while the panel is up, so that hiding it has something to clear.
    f.txt(1440)->setText(QStringLiteral("125"));
    f.causale.msNotaVar.clear();
    f.MostraDocNotaCred();
    EXPECT_FALSE(f.PicDocOrig->isVisible());
    EXPECT_TRUE(f.txt(1440)->text().isEmpty());

    // Already hidden: the boxes are left as they are.
    f.txt(1440)->setText(QStringLiteral("7"));
    f.MostraDocNotaCred();
    EXPECT_EQ(f.txt(1440)->text(), QStringLiteral("7"));
}

} // namespace
