/*
 * Turns Qt key presses into numbers and checks three results: a key code, a modifier mask and a
 * character code. One parameterised test body serves a whole table: each row supplies a key and
 * its modifiers, the body builds the event and compares what CodiceTasto and StatoModificatori
 * give with the row. A separate test covers CarattereTasto, whose result follows the text carried
 * by the event.
 */
#include "kit/ui/CodiciTasti.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace pn;

namespace {

struct CasoTasto
{
    const char *nome;
    int chiave;
    Qt::KeyboardModifiers modificatori;
    int16_t codice;
    // The mask adds 1 for Shift, 2 for Ctrl and 4 for Alt, so Ctrl+Alt is 6 and Ctrl+Alt+Shift is
    // 7. The keypad flag and Meta add nothing.
    int16_t shift;
};

class CodiciDaQt : public ::testing::TestWithParam<CasoTasto>
{
};

TEST_P(CodiciDaQt, CodiceEModificatori)
{
    const CasoTasto &c = GetParam();
    const QKeyEvent e(QEvent::KeyPress, c.chiave, c.modificatori);
    EXPECT_EQ(CodiceTasto(e), c.codice);
    // The modifiers are read back from the event because Qt flips the bit of a modifier key that
    // is itself the key pressed: Control with ControlModifier gives 0 here, where c.modificatori
    // would give 2.
    EXPECT_EQ(StatoModificatori(e.modifiers()), c.shift);
}

constexpr auto Nessuno = Qt::NoModifier;
constexpr auto Tastierino = Qt::KeypadModifier;
const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The same Qt key can yield different codes. Key_7 is 55, but 103 with the keypad flag; a period
// is 190, but 110 from the keypad, as a keypad comma is. A backslash is 220 alone or with Ctrl,
// but 92 with Ctrl+Alt, the code that the right Super key also gives.
INSTANTIATE_TEST_SUITE_P(Casi, CodiciDaQt,
    testing::Values(CasoTasto { "invio", Qt::Key_Return, Nessuno, 13, 0 },
        CasoTasto { "invio_del_tastierino", Qt::Key_Enter, Tastierino, 13, 0 },
        CasoTasto { "esc", Qt::Key_Escape, Nessuno, 27, 0 },
        CasoTasto { "pagina_su", Qt::Key_PageUp, Nessuno, 33, 0 },
        CasoTasto { "pagina_giu_con_alt", Qt::Key_PageDown, Qt::AltModifier, 34, 4 },
        CasoTasto { "fine", Qt::Key_End, Nessuno, 35, 0 },
        CasoTasto { "inizio", Qt::Key_Home, Nessuno, 36, 0 }, CasoTasto { "su", Qt::Key_Up, Nessuno, 38, 0 },
        CasoTasto { "giu", Qt::Key_Down, Nessuno, 40, 0 },
        CasoTasto { "lettera_f_ctrl_alt", Qt::Key_F, CtrlAlt, 70, 6 },
        CasoTasto { "lettera_s_ctrl_alt_maiuscole", Qt::Key_S, CtrlAlt | Qt::ShiftModifier, 83, 7 },
        CasoTasto { "cifra", Qt::Key_7, Nessuno, 55, 0 },
        CasoTasto { "cifra_del_tastierino", Qt::Key_7, Tastierino, 103, 0 },
        CasoTasto { "punto_del_tastierino", Qt::Key_Period, Tastierino, 110, 0 },
        CasoTasto { "virgola_del_tastierino", Qt::Key_Comma, Tastierino, 110, 0 },
        CasoTasto {
            "punto_del_tastierino_con_maiuscole", Qt::Key_Period, Tastierino | Qt::ShiftModifier, 110, 1 },
        CasoTasto { "punto_della_tastiera", Qt::Key_Period, Nessuno, 190, 0 },
        CasoTasto { "meno_del_tastierino", Qt::Key_Minus, Tastierino, 109, 0 },
        CasoTasto { "F1", Qt::Key_F1, Nessuno, 112, 0 }, CasoTasto { "F2", Qt::Key_F2, Nessuno, 113, 0 },
        CasoTasto { "F10", Qt::Key_F10, Nessuno, 121, 0 },
        CasoTasto { "F12_ctrl", Qt::Key_F12, Qt::ControlModifier, 123, 2 },
        CasoTasto { "barra_rovescia_ctrl_alt_e_il_confronto", Qt::Key_Backslash, CtrlAlt, 92, 6 },
        CasoTasto { "barra_verticale_ctrl_alt_maiuscole_e_il_confronto", Qt::Key_Bar,
            CtrlAlt | Qt::ShiftModifier, 92, 7 },
        CasoTasto { "barra_rovescia_da_sola", Qt::Key_Backslash, Nessuno, 220, 0 },
        CasoTasto { "barra_rovescia_con_ctrl", Qt::Key_Backslash, Qt::ControlModifier, 220, 2 },
        CasoTasto { "tasto_windows_destro", Qt::Key_Super_R, CtrlAlt, 92, 6 },
        CasoTasto { "punto_esclamativo_e_il_tasto_dell_uno", Qt::Key_Exclam, Qt::ShiftModifier, 49, 1 },
        CasoTasto { "o_accentata", Qt::Key_Ograve, Nessuno, 192, 0 },
        // A modifier key does not count among the modifiers it is pressed with.
        CasoTasto { "ctrl_da_solo", Qt::Key_Control, Qt::ControlModifier, 17, 0 },
        CasoTasto { "tasto_senza_codice", Qt::Key_VolumeUp, Nessuno, 0, 0 },
        CasoTasto { "meta_non_conta", Qt::Key_A, Qt::MetaModifier, 65, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(CarattereTasto, DalTestoDelTasto)
{
    EXPECT_EQ(
        CarattereTasto(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"))),
        13);
    EXPECT_EQ(
        CarattereTasto(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"))), 97);
    // The event is built without text, and no text means 0.
    EXPECT_EQ(CarattereTasto(QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier)), 0);
    // Characters beyond the first half of the 16-bit range come back whole through a cast.
    const int16_t c = CarattereTasto(QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xFF0C))));
    // 0xFF0C is 65292, which a signed 16-bit value holds as -244; going through uint16_t restores
    // 65292.
    EXPECT_EQ(static_cast<char16_t>(static_cast<uint16_t>(c)), char16_t(0xFF0C));
}

} // namespace
