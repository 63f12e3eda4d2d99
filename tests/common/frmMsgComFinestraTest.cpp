/*
 * Checks frmMsgCom as a real window: its layout for short, wide and very long texts, and the
 * answers that Enter and Esc give. A test first creates a FinestraAperta with a callback, then
 * calls msgCom or DomandaTre. The request reaches Mostra, which opens the window, runs the
 * callback on it and returns the answer to the caller. The checks inside a callback therefore run
 * in the middle of the msgCom call, and the sink must be alive by then.
 */
#include "common/frmMsgCom.h"
#include "kit/ui/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// Shows each message in the real window without waiting on it: the window is laid out and
// opened, the test looks at it and presses keys, and the window is closed again.
class FinestraAperta : public SinkMessaggi
{
public:
    // Replaces the installed sink until destruction. The callbacks capture the test's locals by
    // reference, so those locals must outlive the msgCom call.
    explicit FinestraAperta(std::function<void(frmMsgCom &)> azione)
        : azione_(std::move(azione))
        , prima_(InstallaSinkMessaggi(this))
    { }
    ~FinestraAperta() override { InstallaSinkMessaggi(prima_); }

    int16_t Mostra(const RichiestaMessaggio &richiesta) override
    {
        // A local window: the reference given to the callback is good only until Mostra returns.
        frmMsgCom finestra;
        finestra.Prepara(richiesta);
        // Unlike exec(), open() returns at once, which lets the callback run while the window is
        // up.
        finestra.open();
        // Qt gives keyboard focus only inside the active window, and the focus checks and Premi
        // depend on it. The events are then processed so that pending work is done before the
        // callback measures anything.
        QApplication::setActiveWindow(&finestra);
        QCoreApplication::processEvents();
        azione_(finestra);
        // Read before the forced close below, so that done(0) cannot influence it. It is 0 when no
        // button was pressed.
        const int16_t risposta = finestra.Risposta();
        // Still visible when the callback's key answered nothing, such as Esc with three plain
        // buttons, or when a failed ASSERT left the callback early.
        if (finestra.isVisible())
            finestra.done(0);
        return risposta;
    }
    // Answers 1 without opening anything, so a system notice cannot hold up a test.
    int16_t MostraAvvisoSistema(const QString &, const QString &, StileAvviso) override { return 1; }

private:
    std::function<void(frmMsgCom &)> azione_;
    SinkMessaggi *prima_;
};

void Premi(frmMsgCom &finestra, int tasto)
{
    // Keys go to the focused widget, as from a real keyboard, or to the window itself when nothing
    // has the focus. sendEvent delivers at once, so the answer is ready when Premi returns. The
    // press may already close the window, but the receiver still exists for the release because
    // Mostra owns the window.
    QWidget *destinatario = finestra.focusWidget() ? finestra.focusWidget() : &finestra;
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier);
    QApplication::sendEvent(destinatario, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier);
    QApplication::sendEvent(destinatario, &su);
}

QRect Schermo()
{
    // The whole screen, the base of the 80 per cent widths below; the height of the scrolling
    // window is compared with availableGeometry() instead.
    return QGuiApplication::primaryScreen()->geometry();
}

// Every button lies inside the window, in one row, left to right without overlapping.
void PulsantiInFinestra(const frmMsgCom &f)
{
    // Starting from 0 makes the first button prove that it does not begin left of the window.
    int destraPrecedente = 0;
    for (int i = 0; i < f.NumeroPulsanti(); ++i) {
        const QRect g = f.ComEsegui(i)->geometry();
        EXPECT_TRUE(f.ComEsegui(i)->isVisible()) << i;
        EXPECT_GE(g.left(), destraPrecedente) << i;
        EXPECT_LE(g.right(), f.width()) << i;
        EXPECT_GE(g.top(), 0) << i;
        EXPECT_LE(g.bottom(), f.height()) << i;
        EXPECT_EQ(g.top(), f.ComEsegui(0)->geometry().top()) << i;
        destraPrecedente = g.right();
    }
}

const QString Si = QStringLiteral("&Sì");
const QString No = QStringLiteral("&No");
const QString Annulla = QStringLiteral("&Annulla");

TEST(frmMsgComFinestra, TestoCortoConDuePulsantiLargaQuantoLaRigaDiPulsanti)
{
    // Proves that the callback ran; without it, the checks inside could be skipped unnoticed.
    bool vista = false;
    FinestraAperta finestra([&](frmMsgCom &f) {
        vista = true;
        // Width and gap are converted separately and then added, because converting their sum
        // could round to a different pixel count.
        const int w = TwipsInPixel(1515);
        const int spazio = TwipsInPixel(400);
        EXPECT_TRUE(f.LabMessaggio()->isVisible());
        EXPECT_FALSE(f.txtMessaggio()->isVisible());
        EXPECT_EQ(f.width(), 2 * (w + spazio));
        // Half a gap at each end and a whole one between buttons: in twips, 200 + 1515 + 400 +
        // 1515 + 200 = 3830, which is 2 * (1515 + 400).
        EXPECT_EQ(f.ComEsegui(0)->geometry().left(), spazio / 2);
        EXPECT_EQ(f.ComEsegui(1)->geometry().left(), spazio / 2 + w + spazio);
        EXPECT_EQ(f.ComEsegui(0)->width(), w);
        // The text centred above the buttons.
        const QRect l = f.LabMessaggio()->geometry();
        EXPECT_EQ(l.left(), (f.width() - l.width()) / 2);
        EXPECT_LT(l.bottom(), f.ComEsegui(0)->geometry().top());
        PulsantiInFinestra(f);
        EXPECT_TRUE(f.ComEsegui(0)->isDefault());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Conferma"));
        Premi(f, Qt::Key_Return);
    });
    EXPECT_EQ(
        frmMsgCom::msgCom(QStringLiteral("Confermi?"), Si, No, std::nullopt, QStringLiteral("Conferma")), 1);
    EXPECT_TRUE(vista);
}

TEST(frmMsgComFinestra, TestoPiuLargoDeiPulsantiAggiungeSoloIMargini)
{
    const QString testo = QStringLiteral("Il movimento non quadra: dare e avere differiscono di 0,01");
    FinestraAperta finestra([&](frmMsgCom &f) {
        const int t0 = QFontMetrics(f.LabMessaggio()->font()).horizontalAdvance(testo);
        // These two limits make sure the text falls in the case under test: wider than the button
        // row, yet not wide enough to wrap. A failed ASSERT leaves only the callback; Mostra then
        // closes the window and msgCom still returns.
        ASSERT_GT(t0 + TwipsInPixel(600), TwipsInPixel(1515 + 400))
            << "the text must be wider than one button";
        ASSERT_LT(t0 + TwipsInPixel(600), Schermo().width() * 80 / 100);
        EXPECT_NEAR(f.width(), t0 + TwipsInPixel(600), 2);
        EXPECT_FALSE(f.LabMessaggio()->wordWrap());
        PulsantiInFinestra(f);
        Premi(f, Qt::Key_Return);
    });
    EXPECT_EQ(frmMsgCom::msgCom(testo), 1);
}

TEST(frmMsgComFinestra, RigaTroppoLungaVaACapoNellaLarghezzaIniziale)
{
    QString testo;
    // Thirty pieces without a line break form one line, which must be wider than 80 per cent of
    // the screen for the wrapping to start.
    for (int i = 0; i < 30; ++i)
        testo += QStringLiteral("Conto %1 non trovato; ").arg(i);
    FinestraAperta finestra([&](frmMsgCom &f) {
        EXPECT_EQ(f.width(), Schermo().width() * 80 / 100);
        EXPECT_TRUE(f.LabMessaggio()->isVisible());
        EXPECT_TRUE(f.LabMessaggio()->wordWrap());
        EXPECT_EQ(f.LabMessaggio()->width(), f.width());
        // Taller than two text lines, so the label has grown for the wrapped text instead of
        // cutting it.
        EXPECT_GT(f.LabMessaggio()->height(), 2 * QFontMetrics(f.LabMessaggio()->font()).height());
        PulsantiInFinestra(f);
        Premi(f, Qt::Key_Return);
    });
    EXPECT_EQ(frmMsgCom::msgCom(testo), 1);
}

TEST(frmMsgComFinestra, TestoMoltoLungoNellaCasellaCheScorreAltaQuantoLoSchermoUtile)
{
    QStringList righe;
    for (int i = 1; i <= 200; ++i)
        righe << QStringLiteral("Riga %1: registrazione non contabilizzata").arg(i);
    const QString testo = righe.join(QStringLiteral("\r\n"));
    FinestraAperta finestra([&](frmMsgCom &f) {
        EXPECT_FALSE(f.LabMessaggio()->isVisible());
        ASSERT_TRUE(f.txtMessaggio()->isVisible());
        EXPECT_TRUE(f.txtMessaggio()->isReadOnly());
        // The text goes in with CR LF line ends, but toPlainText() gives back a single LF for
        // each, hence the different separator.
        EXPECT_EQ(f.txtMessaggio()->toPlainText(), righe.join(QLatin1Char('\n')));
        EXPECT_EQ(f.height(), QGuiApplication::primaryScreen()->availableGeometry().height());
        EXPECT_EQ(f.txtMessaggio()->width(), f.width());
        EXPECT_LT(f.txtMessaggio()->geometry().bottom(), f.ComEsegui(0)->geometry().top());
        PulsantiInFinestra(f);
        EXPECT_TRUE(f.ComEsegui(0)->isDefault());
        // With two buttons Esc answers the second, although the first is the default: the call
        // returns 2.
        Premi(f, Qt::Key_Escape);
    });
    EXPECT_EQ(frmMsgCom::msgCom(testo, Si, No), 2);
}

TEST(frmMsgComFinestra, SempreTxtUsaLaCasellaAncheSeIlTestoECorto)
{
    FinestraAperta finestra([&](frmMsgCom &f) {
        EXPECT_FALSE(f.LabMessaggio()->isVisible());
        EXPECT_TRUE(f.txtMessaggio()->isVisible());
        PulsantiInFinestra(f);
        Premi(f, Qt::Key_Return);
    });
    // The final true asks for the text box, which a text this short would not get by its size.
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Breve"), QStringLiteral("&Ok"), std::nullopt, std::nullopt,
                  std::nullopt, 80, false, 600, std::nullopt, 1, std::nullopt, true),
        1);
}

TEST(frmMsgComFinestra, IlTestoNonEMaiInterpretatoComeMarcatura)
{
    const QString testo = QStringLiteral("<b>Importo</b> < 0 & conto \"A&B\"");
    FinestraAperta finestra([&](frmMsgCom &f) {
        // Under Qt's automatic format the label would take the b tags as rich text and hide them.
        EXPECT_EQ(f.LabMessaggio()->textFormat(), Qt::PlainText);
        EXPECT_EQ(f.LabMessaggio()->text(), testo);
        Premi(f, Qt::Key_Return);
    });
    // The answer is not checked; Return only closes the window.
    frmMsgCom::msgCom(testo);
}

// Enter and Esc on the real window answer what the scripted sink answers for the same call.
struct CasoTasti
{
    const char *nome;
    std::optional<QString> com2;
    std::optional<QString> com3;
    // Counted from 1, like the answers, whereas ComEsegui counts from 0: 2 means ComEsegui(1).
    int16_t comDefault;
    int16_t invio;
    int16_t esc; // 0: the window stays open
};

// Makes googletest print the case's name in failure messages rather than the raw bytes of the
// struct. It must stay in the namespace of CasoTasti to be found.
void PrintTo(const CasoTasti &c, std::ostream *os)
{
    *os << c.nome;
}

class TastiFinestra : public ::testing::TestWithParam<CasoTasti>
{
};

TEST_P(TastiFinestra, InvioEdEsc)
{
    const CasoTasti &c = GetParam();
    const auto chiedi = [&] {
        return frmMsgCom::msgCom(QStringLiteral("Scegliere"), Si, c.com2, c.com3, std::nullopt, 80, false,
            600, std::nullopt, c.comDefault);
    };
    {
        // Each key has its own block, so that one sink is removed before the next is installed.
        FinestraAperta finestra([&](frmMsgCom &f) {
            if (c.comDefault >= 1 && c.comDefault <= f.NumeroPulsanti()) {
                EXPECT_EQ(f.focusWidget(), f.ComEsegui(c.comDefault - 1));
            }
            Premi(f, Qt::Key_Return);
        });
        EXPECT_EQ(chiedi(), c.invio);
    }
    {
        bool ancoraAperta = false;
        FinestraAperta finestra([&](frmMsgCom &f) {
            Premi(f, Qt::Key_Escape);
            // Taken inside the callback, because Mostra closes the window right after it.
            ancoraAperta = f.isVisible();
        });
        EXPECT_EQ(chiedi(), c.esc);
        EXPECT_EQ(ancoraAperta, c.esc == 0);
    }
}

// Esc answers 1 with one button and 2 with two, wherever the focus is; with three it answers
// nothing. Enter follows the focus.
INSTANTIATE_TEST_SUITE_P(Casi, TastiFinestra,
    ::testing::Values(CasoTasti { "UnPulsante", std::nullopt, std::nullopt, 1, 1, 1 },
        CasoTasti { "DuePulsanti", No, std::nullopt, 1, 1, 2 },
        CasoTasti { "DueFuocoSulSecondo", No, std::nullopt, 2, 2, 2 },
        CasoTasti { "TrePulsanti", No, Annulla, 1, 1, 0 },
        CasoTasti { "TreFuocoSulTerzo", No, Annulla, 3, 3, 0 }),
    [](const ::testing::TestParamInfo<CasoTasti> &info) { return std::string(info.param.nome); });

// A question of three whose third leaves everything as it is: Enter and Esc both press that one.
TEST(frmMsgComFinestra, DomandaTreEscEInvioSulTerzo)
{
    const auto chiedi = [] {
        return frmMsgCom::DomandaTre(QStringLiteral("Scegliere"), QStringLiteral("&Rigenera"),
            QStringLiteral("&Mantieni"), QStringLiteral("&Annulla"));
    };
    for (const int tasto : { Qt::Key_Return, Qt::Key_Escape }) {
        // Starts as true, so the check below also fails if the callback never runs.
        bool ancoraAperta = true;
        FinestraAperta finestra([&](frmMsgCom &f) {
            EXPECT_EQ(f.NumeroPulsanti(), 3);
            EXPECT_EQ(f.focusWidget(), f.ComEsegui(2));
            Premi(f, tasto);
            ancoraAperta = f.isVisible();
        });
        // Unlike the plain three-button message above, where Esc gives 0, both keys answer 3 here.
        EXPECT_EQ(chiedi(), 3) << tasto;
        EXPECT_FALSE(ancoraAperta) << tasto;
    }
}

TEST(frmMsgComFinestra, LarghezzaPulsantiELarghezzaFinestraScelte)
{
    FinestraAperta finestra([&](frmMsgCom &f) {
        EXPECT_EQ(f.ComEsegui(0)->width(), TwipsInPixel(2500));
        EXPECT_EQ(f.ComEsegui(2)->width(), TwipsInPixel(2500));
        // The text is narrower than the buttons, so the row sets the width: three times the chosen
        // 2500 twips plus the usual gap of 400.
        EXPECT_EQ(f.width(), 3 * (TwipsInPixel(2500) + TwipsInPixel(400)));
        PulsantiInFinestra(f);
        Premi(f, Qt::Key_Return);
    });
    EXPECT_EQ(frmMsgCom::msgCom(
                  QStringLiteral("?"), Si, No, Annulla, std::nullopt, 50, false, 600, std::nullopt, 1, 2500),
        1);
}

} // namespace
