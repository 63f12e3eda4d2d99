// Dialogs and messages over the window that asked for them: opened from the maximised list window
// (the operator's way of reading a long list), each is a child of it and the active window, so the
// program never waits on a window hidden behind the list.

#include "app/frmPrincipale.h"
#include "common/frmMsgCom.h"
#include "contesto/SinkMessaggi.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "lista/frmPNTestLis.h"
#include "scadenziario/frmPNScadenze.h"
#include "schermo/BancoDittaDemo.h"
#include "schermo/PostoFinestre.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace pn::test {
namespace {

class SopraLaLista : public BancoDittaDemo
{
protected:
    void SetUp() override
    {
        BancoDittaDemo::SetUp();
        // The operator's own windows answer: the program's message window, not a script.
        prima_ = InstallaSinkMessaggi(nullptr);
        gfrmPrincipale = &principale_;
        frmPNTest &t = Giornale();
        Premi(Qt::Key_L, Qt::AltModifier);
        lista = t.findChild<frmPNTestLis *>();
        ASSERT_NE(lista, nullptr);
        AttendiFinche([this] { return lista->isVisible() && !lista->timVarie.Attivo(); });
        lista->showMaximized();
        lista->activateWindow();
        AttendiFinche([this] {
            return lista->isActiveWindow() && lista->frameGeometry() == lista->screen()->availableGeometry();
        });
    }
    void TearDown() override
    {
        principale_.timChiudi->stop();
        gfrmPrincipale = nullptr;
        InstallaSinkMessaggi(prima_);
        BancoDittaDemo::TearDown();
    }

    frmPNTestLis *lista = nullptr;

private:
    SinkMessaggi *prima_ = nullptr;
    frmPrincipale principale_;
};

TEST_F(SopraLaLista, IlMessaggioStaSopraLaLista)
{
    Posto p;
    QString testo;
    SorvegliaModali sorveglia([&](QWidget &m) {
        p = PostoDi(m, *lista);
        testo = TestoMessaggio(m);
    });
    // A date filter that is no date: the list says so when the search runs.
    lista->txt(50)->setFocus();
    Digita(QStringLiteral("31/13/2026"));
    Premi(Qt::Key_R, Qt::AltModifier);
    AttendiFinche([&] { return sorveglia.viste > 0; });
    ASSERT_EQ(sorveglia.viste, 1);
    EXPECT_TRUE(testo.contains(QStringLiteral("DataReg"))) << testo.toStdString();
    EXPECT_TRUE(p.figlia) << p.descrizione.toStdString();
    EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
    EXPECT_TRUE(p.centrata) << p.descrizione.toStdString();
}

TEST_F(SopraLaLista, LAiutoStaSopraLaLista)
{
    Posto p;
    frmAiuto::ImpostaAzioneProva([&](frmAiuto &f) {
        QApplication::processEvents();
        p = PostoDi(f, *lista);
    });
    lista->txt(80)->setFocus();
    Premi(Qt::Key_F2);
    frmAiuto::ImpostaAzioneProva({});
    EXPECT_TRUE(p.figlia) << p.descrizione.toStdString();
    EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
    EXPECT_TRUE(p.centrata) << p.descrizione.toStdString();
}

TEST_F(SopraLaLista, IDialoghiDiStampaEL_AnteprimaStannoSopraLaLista)
{
    Premi(Qt::Key_S, Qt::AltModifier);
    ASSERT_NE(lista->mfrmComlinStampa, nullptr);
    FrmComlinStampa &d = *lista->mfrmComlinStampa;
    AttendiFinche([&] { return d.isVisible() && d.isActiveWindow(); });
    ASSERT_TRUE(d.isVisible());
    // The child windows of the protocol stand over their opener on the desktop: the opener is
    // disabled while they are open, and would disable them with it if they were its widgets.
    Posto p = PostoDi(d, *lista);
    EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
    EXPECT_TRUE(p.transitoria) << p.descrizione.toStdString();
    EXPECT_TRUE(p.centrata) << p.descrizione.toStdString();

    // "Seleziona Stampante" opens the print-choice dialog over the list-print dialog, in the same
    // place each time it opens.
    QPoint dove;
    for (int volta = 0; volta < 2; ++volta) {
        Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, d.comSceStam);
        FrmSceltaStam *scelta = d.SceltaStam();
        ASSERT_NE(scelta, nullptr);
        AttendiFinche([&] { return scelta->isVisible() && scelta->isActiveWindow(); });
        ASSERT_TRUE(scelta->isVisible());
        p = PostoDi(*scelta, d);
        EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
        EXPECT_TRUE(p.transitoria) << p.descrizione.toStdString();
        EXPECT_TRUE(p.centrata) << p.descrizione.toStdString();
        if (volta == 0)
            dove = scelta->pos();
        else
            EXPECT_EQ(scelta->pos(), dove);
        Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, scelta->ComChiudi);
        ASSERT_TRUE(AttendiFinche([&] { return !scelta->isVisible(); }));
    }

    // A print to the screen: its preview stands over the list.
    d.mgOpzSta().StaVidLet(tipostampa::Video);
    Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, d.CmdStampa);
    FrmVStampa *anteprima = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FrmVStampa *>(w); f && f->isVisible())
            anteprima = f;
    ASSERT_NE(anteprima, nullptr);
    AttendiFinche([&] { return anteprima->isVisible() && anteprima->isActiveWindow(); });
    ASSERT_TRUE(anteprima->isVisible());
    p = PostoDi(*anteprima, *lista);
    EXPECT_TRUE(p.transitoria) << p.descrizione.toStdString();
    EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
}

// A child window of the journal (its due dates) opens over it, centred, and active.
TEST_F(BancoDittaDemo, LeScadenzeStannoSopraLaTestata)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("FV")));
    t.showMaximized();
    QApplication::processEvents();
    Premi(Qt::Key_Z, Qt::AltModifier);
    ASSERT_NE(t.scadenziario.mfrmScadenze, nullptr);
    frmPNScadenze &s = *t.scadenziario.mfrmScadenze;
    AttendiFinche([&] { return s.isVisible() && s.isActiveWindow(); });
    ASSERT_TRUE(s.isVisible());
    const Posto p = PostoDi(s, t);
    EXPECT_TRUE(p.transitoria) << p.descrizione.toStdString();
    EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
    EXPECT_TRUE(p.centrata) << p.descrizione.toStdString();
}

} // namespace
} // namespace pn::test
