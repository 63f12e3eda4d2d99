#include "common/GestioneTasti.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/ui/CodiciTasti.h"
#include "support/GuidaRegistrata.h"
#include "support/GuidaTasti.h"
#include "support/MenuHostMemoria.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class TastiTestata : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gStatoTasti() = StatoTasti {};
        ggMenuClient = &host;
        f.show();
        f.activateWindow();
        QApplication::processEvents();
    }
    void premi(int tasto, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        Premi(tasto, m, std::nullopt, w && w->window() == &f ? w : &f);
    }
    QString barraStato() const { return f.findChild<QStatusBar *>()->currentMessage(); }

    StatoProgramma stato;
    MenuHostMemoria host;
    frmPNTest f;
};

TEST_F(TastiTestata, ICtrlVannoAlMenu)
{
    premi(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("InviaComando")),
        (QVariantList { QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), 75 }));
    EXPECT_EQ(gStatoTasti().miUltimoKeyCode, 75);
}

// The window's keys and the help both watch F1: it must open the help once, not twice.
TEST_F(TastiTestata, F1ApreLaGuidaUnaVoltaSola)
{
    GuidaRegistrata guida;
    gsFileHelp = QStringLiteral("aiuto.chm");
    premi(Qt::Key_F1);
    // Contents, then the window's topic (0 here: the window has not been loaded with its number).
    EXPECT_EQ(
        guida.chiamate, (QStringList { QStringLiteral("aiuto.chm|1|0"), QStringLiteral("aiuto.chm|15|0") }));
}

TEST_F(TastiTestata, IComandiDelCicloDelRecordNonCiSonoAncora)
{
    f.ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(barraStato(), QStringLiteral("Il comando \"Salva\" non è ancora disponibile"));
    // Without its toolbar and component the navigation keys run nothing.
    premi(Qt::Key_PageUp, Qt::AltModifier);
    premi(Qt::Key_F10);
    EXPECT_EQ(barraStato(), QStringLiteral("Il comando \"Salva\" non è ancora disponibile"));
    EXPECT_EQ(gStatoTasti().miUltimoKeyCode, tasti::F10);
}

} // namespace
