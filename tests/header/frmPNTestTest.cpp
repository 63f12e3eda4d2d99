/*
 * Loads the header window from a bench on a Sqlite database and checks what the load leaves
 * behind: title, read/write flag, help topic, scale and size, then the behaviour of F1. The
 * fixture gives the window its parameter string, and each test completes the parameters, video
 * factors or help file before calling Carica. F1 is sent as a key event, so it follows the
 * window's own key path to the help viewer.
 */
#include "header/frmPNTest.h"
#include "common/Guida.h"
#include "contesto/Contesto.h"
#include "header/BancoTestata.h"
#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/ServiziDesktop.h"
#include "kit/ui/SopraApritore.h"
#include "support/GuidaRegistrata.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The header window of an archive, set up as the shell sets it before loading it.
class FinestraTestata : public ::testing::Test
{
protected:
    FinestraTestata()
        : finestra(banco.Finestra(QStringLiteral("F")))
    {
        finestra.osParam = QStringLiteral("/F frmpntestfitt /H aiuto.chm");
    }

    void PremiF1()
    {
        // The key goes to the focused child, as from the keyboard, and to the window itself when
        // no child has the focus.
        QWidget *destinatario = finestra.focusWidget() ? finestra.focusWidget() : &finestra;
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(destinatario, &f1);
    }

    // Declared before the reference, which the constructor initialises from it.
    BancoTestata banco { MotoreProva::Sqlite };
    frmPNTest &finestra;
};

TEST_F(FinestraTestata, CaricataConLImpostazioneComune)
{
    ImpostazioniVideoProgramma().fattori.generale = 1.5;
    finestra.osParam += QStringLiteral(" /RO");
    // Read before Carica, which resizes the window by the factor.
    const QSize progetto = finestra.size();
    finestra.Carica();
    EXPECT_EQ(finestra.oiLoadOk, 1);
    EXPECT_EQ(finestra.windowTitle(),
        QStringLiteral("Gestione Prima Nota Extracontabile - Rossi Forniture S.r.l."));
    EXPECT_EQ(finestra.oiAbilRW, 0);
    EXPECT_EQ(HelpContextID(finestra), 41000);
    EXPECT_DOUBLE_EQ(finestra.odRisVidVal, 1.5);
    // Scaled by the factor, but no larger than the screen, with the frame the desktop will put round
    // it.
    const QSize schermo = finestra.screen()->availableGeometry().size().shrunkBy(CorniceDi(finestra));
    EXPECT_EQ(finestra.size(), (progetto * 1.5).boundedTo(schermo));
}

TEST_F(FinestraTestata, SenzaRoLetturaEScrittura)
{
    finestra.Carica();
    EXPECT_EQ(finestra.oiAbilRW, 1);
}

TEST_F(FinestraTestata, F1ApreLArgomentoDellaFinestra)
{
    GuidaRegistrata guida;
    gsFileHelp = QStringLiteral("aiuto.chm");
    finestra.Carica();
    PremiF1();
    EXPECT_EQ(guida.chiamate,
        (QStringList { QStringLiteral("aiuto.chm|1|0"), QStringLiteral("aiuto.chm|15|41000") }));
}

TEST_F(FinestraTestata, F1SenzaVisoreLoDiceUnaVoltaNellaBarraDiStato)
{
    const auto visore = CreaVisualizzatoreDesktop();
    InstallaVisualizzatoreGuida(visore.get());
    QTemporaryDir vuota;
    const QByteArray percorso = qgetenv("PATH");
    // With PATH on an empty directory no viewer program can be found there, whatever the machine
    // has installed.
    qputenv("PATH", vuota.path().toLocal8Bit());
    QList<QUrl> aperti;
    // This opener would accept the file, so an empty list at the end shows that F1 did not fall
    // back on it.
    ImpostaApritoreDocumenti([&](const QUrl &url) {
        aperti << url;
        return true;
    });
    gsFileHelp = QStringLiteral("/opt/primanota/aiuto.chm");
    finestra.Carica();
    auto *barra = finestra.findChild<QStatusBar *>();
    ASSERT_NE(barra, nullptr);

    PremiF1();
    const QString detto = barra->currentMessage();
    // Cleared so that a second notice would be seen; otherwise the first one would still be on the
    // bar.
    barra->clearMessage();
    PremiF1();
    const QString ripetuto = barra->currentMessage();

    // The opener refers to the local list and the viewer belongs to this test, so both are removed
    // before they go out of scope.
    ImpostaApritoreDocumenti({});
    qputenv("PATH", percorso);
    InstallaVisualizzatoreGuida(nullptr);
    EXPECT_EQ(detto,
        QStringLiteral("Guida non disponibile: nessun programma installato apre i file .chm (aiuto.chm)"));
    EXPECT_TRUE(ripetuto.isEmpty());
    EXPECT_TRUE(aperti.isEmpty());
}

} // namespace
