#pragma once

// The tests on a real desktop (an X server with a window manager, through xcb), at the sizes
// operators have: the demo company's journal with the operator's own message window, and what a
// modal window showed once the desktop had framed it. Run by ctest on a desktop of its own
// (scripts/sul-desktop); elsewhere the tests are skipped.

#include "app/Chiusura.h"
#include "common/frmMsgCom.h"
#include "contesto/Messaggi.h"
#include "contesto/SinkMessaggi.h"
#include "schermo/BancoDittaDemo.h"
#include "schermo/PilaDesktop.h"
#include "schermo/PostoFinestre.h"

#include <QGuiApplication>
#include <QScreen>

namespace pn::test {

inline bool SuUnDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Maximised once the desktop has given it the whole free area of the screen (some desktops put a
// maximised window's border past the screen's edge).
inline bool Ingrandita(const QWidget &finestra)
{
    return finestra.frameGeometry().contains(finestra.screen()->availableGeometry());
}

// What a modal window showed once the desktop had framed it, given it the keyboard and put it in
// front (or had not, a while after it opened).
struct Vista
{
    int viste = 0;
    QString testo;
    Posto posto;
    bool davanti = false;
    QString pila;
};

// The stacking order of the desktop, the window in front last, as a failure tells it.
inline QString Pila(const QList<WId> &pila, const QWidget &finestra)
{
    QString testo;
    for (const WId w : pila)
        testo += QStringLiteral(" 0x%1").arg(w, 0, 16);
    return testo + QStringLiteral(" (messaggio 0x%1)").arg(finestra.winId(), 0, 16);
}

inline bool Davanti(const QList<WId> &pila, const QWidget &finestra)
{
    return !pila.isEmpty() && pila.last() == finestra.winId();
}

// The modal window that opens, looked at against `apritore` once it stands as the operator sees it
// (framed, with the keyboard, in front), then answered by its first button as Enter would.
inline SorvegliaModali SorvegliaSulDesktop(Vista &vista, QWidget &apritore)
{
    return SorvegliaModali(
        [&vista, &apritore](QWidget &m) {
            const QList<WId> pila = PilaDelDesktop();
            ++vista.viste;
            vista.testo = TestoMessaggio(m);
            vista.posto = PostoDi(m, apritore);
            vista.davanti = Davanti(pila, m);
            vista.pila = Pila(pila, m);
        },
        [](QWidget &m) {
            return m.windowHandle() && !m.windowHandle()->frameMargins().isNull() && m.isActiveWindow()
                && Davanti(PilaDelDesktop(), m);
        });
}

class SulDesktop : public BancoDittaDemo
{
protected:
    static void SetUpTestSuite()
    {
        if (SuUnDesktop())
            BancoDittaDemo::SetUpTestSuite();
    }
    void SetUp() override
    {
        if (!SuUnDesktop())
            GTEST_SKIP() << "serve un desktop X: ctest lo prepara (scripts/sul-desktop)";
        BancoDittaDemo::SetUp();
        // The operator's own message window, not a script, for the windows' messages and for the
        // engines' (as the program installs it when it starts).
        prima_ = InstallaSinkMessaggi(nullptr);
        ImpostaSinkPredefinito(&SinkFinestraMessaggi());
        sink_ = true;
    }
    void TearDown() override
    {
        if (sink_) {
            ImpostaSinkPredefinito(nullptr);
            InstallaSinkMessaggi(prima_);
        }
        BancoDittaDemo::TearDown();
        // A close the program obeyed ends it; the next test starts it again.
        AzzeraProgrammaTerminato();
    }

    // The journal of a program just started on a fresh copy of the company, with the operator's own
    // message window.
    void Riparti()
    {
        InstallaSinkMessaggi(prima_);
        NuovaPostazione();
        prima_ = InstallaSinkMessaggi(nullptr);
    }

private:
    SinkMessaggi *prima_ = nullptr;
    bool sink_ = false;
};

inline void Atteso(const Vista &v)
{
    EXPECT_EQ(v.viste, 1);
    EXPECT_TRUE(v.posto.figlia || v.posto.transitoria) << v.posto.descrizione.toStdString();
    EXPECT_TRUE(v.posto.attiva) << v.posto.descrizione.toStdString();
    EXPECT_TRUE(v.posto.centrata) << v.posto.descrizione.toStdString();
    EXPECT_TRUE(v.davanti) << "finestre dal fondo:" << v.pila.toStdString();
}

} // namespace pn::test
