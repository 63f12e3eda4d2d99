/*
 * Translates Qt key events into the 16-bit key codes, modifier flags and characters that the key
 * handlers work with. A key is looked up first among the keypad keys, if it carries the keypad
 * flag, then as one special combination, and last in a hash built from the table and three
 * computed ranges. In codes and characters alike, 0 means that there is none.
 */
#include "kit/ui/CodiciTasti.h"

#include <QHash>
#include <QKeyEvent>

namespace pn {

namespace {

// One pair of the table. The Qt key needs a full int, since keys such as Escape lie above the
// 16-bit range, while the code fits in 16 bits.
struct Voce
{
    int chiave;
    int16_t codice;
};

// Keys whose code does not depend on the keypad flag. Shifted symbols take the code of the key
// they are typed on (US positions); the accented letters of the Italian keyboard the code of
// theirs.
constexpr Voce tabella[] = {
    { Qt::Key_Backspace, tasti::Backspace },
    { Qt::Key_Tab, tasti::Tab },
    { Qt::Key_Backtab, tasti::Tab },
    { Qt::Key_Clear, 12 },
    { Qt::Key_Return, tasti::Invio },
    { Qt::Key_Enter, tasti::Invio },
    { Qt::Key_Shift, tasti::Maiuscole },
    { Qt::Key_Control, tasti::Control },
    { Qt::Key_Alt, tasti::Alt },
    { Qt::Key_Pause, tasti::Pausa },
    { Qt::Key_CapsLock, tasti::BloccaMaiuscole },
    { Qt::Key_Escape, tasti::Esc },
    { Qt::Key_Space, tasti::Spazio },
    { Qt::Key_PageUp, tasti::PagSu },
    { Qt::Key_PageDown, tasti::PagGiu },
    { Qt::Key_End, tasti::Fine },
    { Qt::Key_Home, tasti::Inizio },
    { Qt::Key_Left, tasti::Sinistra },
    { Qt::Key_Up, tasti::Su },
    { Qt::Key_Right, tasti::Destra },
    { Qt::Key_Down, tasti::Giu },
    { Qt::Key_Print, 44 },
    { Qt::Key_Insert, tasti::Ins },
    { Qt::Key_Delete, tasti::Canc },
    { Qt::Key_Help, 47 },
    { Qt::Key_Super_L, 91 },
    { Qt::Key_Meta, 91 },
    { Qt::Key_Super_R, tasti::Confronto },
    { Qt::Key_Menu, 93 },
    { Qt::Key_NumLock, 144 },
    { Qt::Key_ScrollLock, 145 },
    { Qt::Key_Semicolon, tasti::PuntoEVirgola },
    { Qt::Key_Colon, tasti::PuntoEVirgola },
    { Qt::Key_Equal, tasti::Uguale },
    { Qt::Key_Plus, tasti::Uguale },
    { Qt::Key_Comma, tasti::Virgola },
    { Qt::Key_Less, tasti::Virgola },
    { Qt::Key_Minus, tasti::Meno },
    { Qt::Key_Underscore, tasti::Meno },
    { Qt::Key_Period, tasti::Punto },
    { Qt::Key_Greater, tasti::Punto },
    { Qt::Key_Slash, tasti::Barra },
    { Qt::Key_Question, tasti::Barra },
    { Qt::Key_QuoteLeft, tasti::Accento },
    { Qt::Key_AsciiTilde, tasti::Accento },
    { Qt::Key_BracketLeft, tasti::ParentesiAperta },
    { Qt::Key_BraceLeft, tasti::ParentesiAperta },
    { Qt::Key_Backslash, tasti::BarraRovescia },
    { Qt::Key_Bar, tasti::BarraRovescia },
    { Qt::Key_BracketRight, tasti::ParentesiChiusa },
    { Qt::Key_BraceRight, tasti::ParentesiChiusa },
    { Qt::Key_Apostrophe, tasti::Apice },
    { Qt::Key_QuoteDbl, tasti::Apice },
    { Qt::Key_Exclam, tasti::Cifra0 + 1 },
    { Qt::Key_At, tasti::Cifra0 + 2 },
    { Qt::Key_NumberSign, tasti::Cifra0 + 3 },
    { Qt::Key_Dollar, tasti::Cifra0 + 4 },
    { Qt::Key_Percent, tasti::Cifra0 + 5 },
    { Qt::Key_AsciiCircum, tasti::Cifra0 + 6 },
    { Qt::Key_Ampersand, tasti::Cifra0 + 7 },
    { Qt::Key_Asterisk, tasti::Cifra0 + 8 },
    { Qt::Key_ParenLeft, tasti::Cifra0 + 9 },
    { Qt::Key_ParenRight, tasti::Cifra0 },
    { Qt::Key_Egrave, tasti::PuntoEVirgola },
    { Qt::Key_Eacute, tasti::PuntoEVirgola },
    { Qt::Key_Igrave, tasti::ParentesiChiusa },
    { Qt::Key_Ograve, tasti::Accento },
    { Qt::Key_Ccedilla, tasti::Accento },
    { Qt::Key_Agrave, tasti::Apice },
    { Qt::Key_Ugrave, tasti::Barra },
    { Qt::Key_section, tasti::Barra },
    { Qt::Key_degree, tasti::Apice },
    { Qt::Key_sterling, tasti::Cifra0 + 3 },
};

// Built on the first call and shared by all later ones; nothing changes it afterwards.
const QHash<int, int16_t> &codici()
{
    static const QHash<int, int16_t> h = [] {
        QHash<int, int16_t> t;
        for (const Voce &v : tabella)
            t.insert(v.chiave, v.codice);
        // Qt numbers its letter keys in sequence, so Key_C is Key_A + 2 and gets `LetteraA` + 2.
        // Qt reports the same key for "c" and "C", so case does not affect the code.
        for (int i = 0; i < 26; ++i)
            t.insert(Qt::Key_A + i, static_cast<int16_t>(tasti::LetteraA + i));
        for (int i = 0; i < 10; ++i)
            t.insert(Qt::Key_0 + i, static_cast<int16_t>(tasti::Cifra0 + i));
        // Covers F1 to F24, where the last is Key_F1 + 23; a higher function key has no entry and
        // gives 0.
        for (int i = 0; i < 24; ++i)
            t.insert(Qt::Key_F1 + i, static_cast<int16_t>(tasti::F1 + i));
        return t;
    }();
    return h;
}

// The keypad's own keys: digits and operators have codes apart from the typing keys'.
int16_t codiceTastierino(int chiave)
{
    // Seven on the keypad arrives as Key_7 and gives `Tastierino0` + 7.
    if (chiave >= Qt::Key_0 && chiave <= Qt::Key_9)
        return static_cast<int16_t>(tasti::Tastierino0 + (chiave - Qt::Key_0));
    switch (chiave) {
    case Qt::Key_Asterisk:
        return tasti::TastierinoPer;
    case Qt::Key_Plus:
        return tasti::TastierinoPiu;
    case Qt::Key_Minus:
        return tasti::TastierinoMeno;
    // The decimal key sends a period or a comma depending on the keyboard layout, and both are the
    // same key.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return tasti::TastierinoPunto;
    case Qt::Key_Slash:
        return tasti::TastierinoDiviso;
    // Not a failure: 0 sends the caller on to the general table. Keypad Enter, for instance, takes
    // the code of the main Enter key there.
    default:
        return 0;
    }
}

} // namespace

int16_t CodiceTasto(int chiaveQt, Qt::KeyboardModifiers modificatori)
{
    // Must come before the table, which also lists the symbols: an asterisk from the keypad gives
    // `TastierinoPer`, while one typed on the main keys gives `Cifra0` + 8. The keypad flag alone
    // decides between them.
    if (modificatori.testFlag(Qt::KeypadModifier))
        if (const int16_t c = codiceTastierino(chiaveQt))
            return c;
    // With Ctrl and Alt both held, backslash and bar stand for a different key. The table knows
    // nothing of modifiers and would answer `BarraRovescia`, so this test has to precede it.
    if ((chiaveQt == Qt::Key_Backslash || chiaveQt == Qt::Key_Bar)
        && modificatori.testFlag(Qt::ControlModifier) && modificatori.testFlag(Qt::AltModifier))
        return tasti::Confronto;
    // A key not in the table gives 0, which the key preview takes as "no code" and for which it
    // calls no KeyDown or KeyUp handler.
    return codici().value(chiaveQt, 0);
}

int16_t CodiceTasto(const QKeyEvent &evento)
{
    return CodiceTasto(evento.key(), evento.modifiers());
}

// Each flag is added at most once, so Ctrl+Shift gives the sum of those two values and callers can
// test single flags with a bitwise and. Other modifiers, such as Meta or the keypad flag, are left
// out.
int16_t StatoModificatori(Qt::KeyboardModifiers m)
{
    int16_t s = 0;
    if (m.testFlag(Qt::ShiftModifier))
        s += modificatori::Maiuscole;
    if (m.testFlag(Qt::ControlModifier))
        s += modificatori::Ctrl;
    if (m.testFlag(Qt::AltModifier))
        s += modificatori::Alt;
    return s;
}

int16_t CarattereTasto(const QKeyEvent &evento)
{
    const QString t = evento.text();
    // Keys that type nothing, such as the arrows, have empty text, and reading its first character
    // would be out of range.
    if (t.isEmpty())
        return 0;
    // Only the first UTF-16 unit is taken. Units from 0x8000 up become negative (0x8000 is
    // -32768), so code turning the value back into a character must go through an unsigned 16-bit
    // type, as the key preview does.
    return static_cast<int16_t>(t.at(0).unicode());
}

} // namespace pn
