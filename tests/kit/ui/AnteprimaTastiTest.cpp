/*
 * Sends key events to a small dialog with the key preview switched on and checks who sees each
 * key, in which order, and what finally reaches the control. The window's handler comes first,
 * then the handler of the control array, then the control itself. Handlers take the code by
 * reference: setting it to 0 stops the key there, and changing a character changes what is typed.
 * Each handler logs its call in one shared list, which the tests compare after opening the dialog
 * and pressing keys.
 */
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "platform/util/ErroreVb.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"
#include "support/StampaQt.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// A dialog whose key handlers write down what they see and act as told.
class DialogoTasti : public QDialog, public MembriFinestra
{
public:
    DialogoTasti()
    {
        auto *l = new QVBoxLayout(this);
        // The array's indexes are 1 and 2, and they appear as the first argument in the txt_ log
        // entries. The field added next stays outside the array and has no handlers of its own.
        for (int i : { 1, 2 })
            l->addWidget(txt.Aggiungi(i, new QLineEdit(this)));
        altro = new QLineEdit(this);
        l->addWidget(altro);
        pulsante = new QPushButton(QStringLiteral("&Salva"), this);
        l->addWidget(pulsante);
        // The call is logged before the code is cleared, so a consumed key still shows that this
        // handler was reached.
        txt.KeyDown = [this](int i, int16_t &k, int16_t &s) {
            visti << QStringLiteral("txt_KeyDown(%1,%2,%3)").arg(i).arg(k).arg(s);
            if (k == consumaInMatrice)
                k = 0;
        };
        txt.KeyPress
            = [this](int i, int16_t &a) { visti << QStringLiteral("txt_KeyPress(%1,%2)").arg(i).arg(a); };
        txt.KeyUp = [this](int i, int16_t &k, int16_t &s) {
            visti << QStringLiteral("txt_KeyUp(%1,%2,%3)").arg(i).arg(k).arg(s);
        };
        AnteprimaTasti::Attiva(*this);
    }

    void ButtonComando(const QString &) override { }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override
    {
        visti << QStringLiteral("Form_KeyDown(%1,%2)").arg(KeyCode).arg(Shift);
        // This is F3, code 114, one above F2 at 113. It stands for a handler that fails, and the
        // throw happens after the call is logged.
        if (KeyCode == tasti::F2 + 1)
            throw ErroreVb(5, QStringLiteral("Chiamata di routine non valida"));
        if (KeyCode == consumaInFinestra)
            KeyCode = 0;
    }
    void Form_KeyPress(int16_t &KeyAscii) override
    {
        visti << QStringLiteral("Form_KeyPress(%1)").arg(KeyAscii);
        // Two outcomes for a character: x goes on as y, and z is dropped by setting it to 0.
        if (KeyAscii == u'x')
            KeyAscii = u'y';
        if (KeyAscii == u'z')
            KeyAscii = 0;
    }
    void Form_KeyUp(int16_t &KeyCode, int16_t &Shift) override
    {
        visti << QStringLiteral("Form_KeyUp(%1,%2)").arg(KeyCode).arg(Shift);
    }

    // Events are processed after activation and again after the focus change. The log is cleared
    // last, so it holds only what the test itself causes from here on.
    void Apri(QWidget *campo)
    {
        show();
        activateWindow();
        QApplication::processEvents();
        campo->setFocus();
        QApplication::processEvents();
        visti.clear();
    }
    QLineEdit *campo(int i) { return txt(i); }

    MatriceTesti txt { QStringLiteral("txt"), this };
    QLineEdit *altro = nullptr;
    QPushButton *pulsante = nullptr;
    QStringList visti;
    // No key has code -1, so by default neither handler consumes anything.
    int16_t consumaInFinestra = -1;
    int16_t consumaInMatrice = -1;
};

TEST(AnteprimaTasti, PrimaLaFinestraPoiLaMatricePoiIlControllo)
{
    DialogoTasti d;
    d.Apri(d.campo(2));
    Premi(Qt::Key_A, Qt::ShiftModifier);
    // Shift is 1 in the second value. KeyDown and KeyUp carry the key code and KeyPress the
    // character; both are 65 here because Shift+A types a capital A.
    EXPECT_EQ(d.visti,
        (QStringList { QStringLiteral("Form_KeyDown(65,1)"), QStringLiteral("txt_KeyDown(2,65,1)"),
            QStringLiteral("Form_KeyPress(65)"), QStringLiteral("txt_KeyPress(2,65)"),
            QStringLiteral("Form_KeyUp(65,1)"), QStringLiteral("txt_KeyUp(2,65,1)") }));
    EXPECT_EQ(d.campo(2)->text(), QStringLiteral("A"));
}

TEST(AnteprimaTasti, UnControlloFuoriMatricePassaSoloDallaFinestra)
{
    DialogoTasti d;
    d.Apri(d.altro);
    Premi(Qt::Key_F2);
    // F2 types no character, so there is no KeyPress entry between down and up.
    EXPECT_EQ(d.visti,
        (QStringList { QStringLiteral("Form_KeyDown(113,0)"), QStringLiteral("Form_KeyUp(113,0)") }));
}

TEST(AnteprimaTasti, CodiceAZeroTieneIlTastoLontanoDalControllo)
{
    DialogoTasti d;
    // A is stopped by the window, so the array never sees code 65. B passes the window and is
    // stopped by the array, so its character, 98, never arrives as a KeyPress. Only C gets through
    // to the field.
    d.consumaInFinestra = tasti::LetteraA;
    d.consumaInMatrice = tasti::LetteraA + 1;
    d.Apri(d.campo(1));
    Premi(Qt::Key_A);
    Premi(Qt::Key_B);
    Premi(Qt::Key_C);
    EXPECT_EQ(d.campo(1)->text(), QStringLiteral("c"));
    EXPECT_FALSE(d.visti.contains(QStringLiteral("txt_KeyDown(1,65,0)")));
    EXPECT_TRUE(d.visti.contains(QStringLiteral("txt_KeyDown(1,66,0)")));
    EXPECT_FALSE(d.visti.contains(QStringLiteral("Form_KeyPress(98)")));
}

TEST(AnteprimaTasti, IlCarattereCambiatoEQuelloCheArriva)
{
    DialogoTasti d;
    d.Apri(d.campo(1));
    Premi(Qt::Key_X);
    Premi(Qt::Key_Z);
    Premi(Qt::Key_W);
    // x arrives as y, z is lost and w is untouched, which leaves "yw".
    EXPECT_EQ(d.campo(1)->text(), QStringLiteral("yw"));
    // The array sees the character the window left.
    EXPECT_TRUE(d.visti.contains(QStringLiteral("txt_KeyPress(1,121)")));
}

TEST(AnteprimaTasti, AltNonScriveTabResta)
{
    DialogoTasti d;
    d.Apri(d.campo(1));
    // The modifiers add up: Ctrl is 2 and Alt is 4, so both together give 6. The event carries a
    // text, yet with Alt held it produces neither a KeyPress nor a character in the field.
    Premi(Qt::Key_Backslash, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\\"));
    Premi(Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_TRUE(d.campo(1)->text().isEmpty());
    EXPECT_TRUE(d.visti.filter(QStringLiteral("KeyPress")).isEmpty());
    EXPECT_TRUE(d.visti.contains(QStringLiteral("Form_KeyDown(92,6)")));
    EXPECT_TRUE(d.visti.contains(QStringLiteral("Form_KeyDown(83,4)")));

    d.visti.clear();
    // Tab keeps its usual job of moving the focus from field 1 to field 2, and no KeyDown handler
    // is called for it.
    Premi(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.campo(2));
    EXPECT_TRUE(d.visti.filter(QStringLiteral("KeyDown")).isEmpty());
}

TEST(AnteprimaTasti, LeScorciatoieNonPrendonoICtrlEGliAlt)
{
    // A button takes no key for itself: only the key preview claims these.
    DialogoTasti d;
    d.Apri(d.pulsante);
    // Qt sends ShortcutOverride before it fires a shortcut; accepting it makes the key arrive as
    // an ordinary key press. Alt+S is also the mnemonic of "&Salva", which would otherwise take
    // the key.
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    // A new key event starts out accepted, so it is ignored first; only then does isAccepted()
    // prove that the preview claimed it.
    alt.ignore();
    QApplication::sendEvent(d.pulsante, &alt);
    EXPECT_TRUE(alt.isAccepted());
    QKeyEvent ctrl(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    ctrl.ignore();
    QApplication::sendEvent(d.pulsante, &ctrl);
    EXPECT_TRUE(ctrl.isAccepted());
    QKeyEvent semplice(QEvent::ShortcutOverride, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    semplice.ignore();
    QApplication::sendEvent(d.pulsante, &semplice);
    EXPECT_FALSE(semplice.isAccepted());
}

TEST(AnteprimaTasti, UnErroreDelGestoreVaNellaFinestraDegliErrori)
{
    // The recorder is not handed to the dialog, so it has to exist before the key is pressed.
    MessaggiScriptati messaggi;
    DialogoTasti d;
    d.Apri(d.campo(1));
    Premi(Qt::Key_F3);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("Chiamata di routine non valida")));
    // The error ends the key's path at the window: the array's handler is not called for F3.
    EXPECT_FALSE(d.visti.contains(QStringLiteral("txt_KeyDown(1,114,0)")));
}

TEST(AnteprimaTasti, UnaSolaAnteprimaPerFinestra)
{
    DialogoTasti d;
    // The constructor has already activated the preview, so these are repeated calls and must
    // return the same object. A second preview on the window would log Form_KeyDown twice for one
    // key.
    EXPECT_EQ(AnteprimaTasti::Attiva(d), AnteprimaTasti::Attiva(d));
    d.Apri(d.campo(1));
    Premi(Qt::Key_A);
    EXPECT_EQ(d.visti.filter(QStringLiteral("Form_KeyDown")).size(), 1);
}

// The first dialog stays open while another window takes the focus. The key is typed there as
// usual, and nothing is added to the first dialog's log.
TEST(AnteprimaTasti, IlTastoDiUnAltraFinestraNonLaRiguarda)
{
    DialogoTasti d;
    d.Apri(d.campo(1));
    QDialog altra;
    auto *campo = new QLineEdit(&altra);
    altra.show();
    altra.activateWindow();
    campo->setFocus();
    QApplication::processEvents();
    Premi(Qt::Key_A);
    EXPECT_TRUE(d.visti.isEmpty());
    EXPECT_EQ(campo->text(), QStringLiteral("a"));
}

} // namespace
