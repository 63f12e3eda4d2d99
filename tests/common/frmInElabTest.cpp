/*
 * Checks the progress window frmInElab on its own and as GestoreElab drives it through a run.
 * Istanza() hands out one shared window, loading it when there is none, and Scarica() unloads it.
 * The driver is given the window with ImpostaFormElab, then PreparaElab, AvviaElab, AvanzaElab for
 * the rows and ChiudiElab follow in that order. The tests watch the shared window's labels, bar
 * and visibility after these steps.
 */
#include "common/frmInElab.h"
#include "common/GestoreElab.h"
#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/Twips.h"
#include "support/StatoProgramma.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace pn;

namespace {

class ProgressoElab : public ::testing::Test
{
protected:
    // Runs even after a failed ASSERT, so no window passes from one test to the next. It also
    // comes before stato is destroyed.
    void TearDown() override { frmInElab::Scarica(); }
    test::StatoProgramma stato;
};

TEST_F(ProgressoElab, FinestraComeProgettata)
{
    frmInElab &f = frmInElab::Istanza();
    EXPECT_EQ(&f, &frmInElab::Istanza());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("In Elaborazione"));
    EXPECT_EQ(f.size(), QSize(TwipsInPixel(8715), TwipsInPixel(2910)));
    EXPECT_TRUE(f.PicMsgElab->isHidden());
    EXPECT_EQ(f.LabMsgElab->text(), QStringLiteral("in Elaborazione"));
    EXPECT_EQ(f.LabFatti->text(), QStringLiteral("1"));
    EXPECT_EQ(f.LabDi->text(), QStringLiteral("di"));
    EXPECT_EQ(f.labDaFare->text(), QStringLiteral("999999"));
    EXPECT_EQ(f.proDaFare->geometry(),
        QRect(TwipsInPixel(360), TwipsInPixel(2160), TwipsInPixel(8055), TwipsInPixel(435)));
}

// The factor of the main ini's "Risoluzione Video" scales the window at load, as every window.
TEST_F(ProgressoElab, IlFattoreDelloSchermoIngrandisceMisureECaratteri)
{
    const double puntiNormali = frmInElab::Istanza().LabMsgElab->font().pointSizeF();
    // The factor is applied at load, so the window used for measuring has to go before the factor
    // changes.
    frmInElab::Scarica();
    ImpostazioniVideoProgramma().fattori.generale = 1.28;
    frmInElab &f = frmInElab::Istanza();
    EXPECT_DOUBLE_EQ(f.odRisVidVal, 1.28);
    // One pixel of tolerance, since the scaled size is rounded to whole pixels.
    EXPECT_NEAR(f.width(), TwipsInPixel(8715) * 1.28, 1);
    EXPECT_NEAR(f.height(), TwipsInPixel(2910) * 1.28, 1);
    EXPECT_NEAR(f.LabMsgElab->font().pointSizeF(), puntiNormali * 1.28, 0.01);
}

TEST_F(ProgressoElab, IlDriverAvviaAvanzaEChiude)
{
    const QString testo = QStringLiteral(" Aggiornamento IVA");
    GestoreElab elab;
    elab.ImpostaFormElab(frmInElab::Istanza());
    elab.PreparaElab(0, false, 16);
    // This reference holds only until ChiudiElab(true) unloads the window; nothing may use f after
    // that.
    frmInElab &f = frmInElab::Istanza();
    // With false as its second argument PreparaElab leaves the window hidden; with true it shows
    // it at once, as the Esc test below needs.
    EXPECT_FALSE(f.isVisible());

    elab.AvviaElab(3, testo, 0, true, true, 24, testo, 2, true);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.PicMsgElab->isVisible());
    EXPECT_EQ(f.windowTitle(), testo);
    EXPECT_EQ(f.LabMsgElab->text(), testo);
    EXPECT_TRUE(f.LabMsgElab->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(f.labDaFare->text(), QStringLiteral("3"));
    EXPECT_EQ(f.LabFatti->text(), QStringLiteral("0"));
    EXPECT_EQ(f.proDaFare->maximum(), 3);
    EXPECT_EQ(f.proDaFare->value(), 0);

    for (int32_t riga = 1; riga <= 3; ++riga) {
        elab.AvanzaElab(riga, std::nullopt, true);
        EXPECT_EQ(f.LabFatti->text(), QString::number(riga));
        EXPECT_EQ(f.proDaFare->value(), riga);
    }
    // Repeats row 3, already reached, to change the message alone.
    elab.AvanzaElab(3, QStringLiteral("Chiusura"));
    EXPECT_EQ(f.LabMsgElab->text(), QStringLiteral("Chiusura"));

    elab.ChiudiElab(true);
    // Asked through Caricata(), because Istanza() would load a new window.
    EXPECT_FALSE(frmInElab::Caricata());
}

TEST_F(ProgressoElab, ChiudereSenzaScaricareLasciaLaFinestraCaricata)
{
    GestoreElab elab;
    elab.ImpostaFormElab(frmInElab::Istanza());
    elab.PreparaElab();
    elab.AvviaElab(2, QStringLiteral("Pagamenti"));
    elab.ChiudiElab(false);
    // Must stop here on failure: Istanza() would load a fresh window, and the check below would
    // then look at the wrong one.
    ASSERT_TRUE(frmInElab::Caricata());
    EXPECT_FALSE(frmInElab::Istanza().isVisible());
}

TEST_F(ProgressoElab, OltreIlTotaleLaBarraRestaPiena)
{
    // A total of 0 (or rows added while the run goes) never pushes the bar out of its range.
    GestoreElab elab;
    elab.ImpostaFormElab(frmInElab::Istanza());
    elab.PreparaElab();
    elab.AvviaElab(0, QStringLiteral("Vuoto"));
    frmInElab &f = frmInElab::Istanza();
    EXPECT_EQ(f.proDaFare->value(), 0);
    elab.AvanzaElab(5);
    // The label shows the real row number, 5, while the bar stops at its maximum.
    EXPECT_EQ(f.LabFatti->text(), QStringLiteral("5"));
    EXPECT_EQ(f.proDaFare->value(), f.proDaFare->maximum());
}

TEST_F(ProgressoElab, LaFinestraNonSiChiudeConEsc)
{
    GestoreElab elab;
    elab.ImpostaFormElab(frmInElab::Istanza());
    elab.PreparaElab(0, true);
    frmInElab &f = frmInElab::Istanza();
    ASSERT_TRUE(f.isVisible());
    // QDialog calls reject() when Esc is pressed, so calling it directly tests the same path
    // without a key event.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    elab.ChiudiElab(true);
}

} // namespace
