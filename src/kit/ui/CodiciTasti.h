#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace pn {

// The key codes of the suite (the virtual-key numbers of the keyboard) and its modifier sums.
// Windows and the common key routines speak only in these numbers; they come from Qt's keys in
// one place, CodiceTasto.
namespace tasti {
inline constexpr int16_t Backspace = 8;
inline constexpr int16_t Tab = 9;
inline constexpr int16_t Invio = 13;
inline constexpr int16_t Maiuscole = 16;
inline constexpr int16_t Control = 17;
inline constexpr int16_t Alt = 18;
inline constexpr int16_t Pausa = 19;
inline constexpr int16_t BloccaMaiuscole = 20;
inline constexpr int16_t Esc = 27;
inline constexpr int16_t Spazio = 32;
inline constexpr int16_t PagSu = 33;
inline constexpr int16_t PagGiu = 34;
inline constexpr int16_t Fine = 35;
inline constexpr int16_t Inizio = 36;
inline constexpr int16_t Sinistra = 37;
inline constexpr int16_t Su = 38;
inline constexpr int16_t Destra = 39;
inline constexpr int16_t Giu = 40;
inline constexpr int16_t Ins = 45;
inline constexpr int16_t Canc = 46;
inline constexpr int16_t Cifra0 = 48; // '0' … '9' are 48 … 57
inline constexpr int16_t LetteraA = 65; // 'A' … 'Z' are 65 … 90
inline constexpr int16_t F = 70;
inline constexpr int16_t S = 83;
// The key of the search's comparison switch (Ctrl+Alt with it: ignore case; with Shift too:
// exact). On this keyboard it is the backslash key held with Ctrl+Alt (see CodiceTasto).
inline constexpr int16_t Confronto = 92;
inline constexpr int16_t Tastierino0 = 96; // keypad '0' … '9' are 96 … 105
inline constexpr int16_t TastierinoPer = 106;
inline constexpr int16_t TastierinoPiu = 107;
inline constexpr int16_t TastierinoMeno = 109;
inline constexpr int16_t TastierinoPunto = 110;
inline constexpr int16_t TastierinoDiviso = 111;
inline constexpr int16_t F1 = 112; // F1 … F24 are 112 … 135
inline constexpr int16_t F2 = 113;
inline constexpr int16_t F10 = 121;
inline constexpr int16_t F11 = 122;
inline constexpr int16_t F12 = 123;
inline constexpr int16_t PuntoEVirgola = 186;
inline constexpr int16_t Uguale = 187;
inline constexpr int16_t Virgola = 188;
inline constexpr int16_t Meno = 189;
inline constexpr int16_t Punto = 190;
inline constexpr int16_t Barra = 191;
inline constexpr int16_t Accento = 192;
inline constexpr int16_t ParentesiAperta = 219;
inline constexpr int16_t BarraRovescia = 220;
inline constexpr int16_t ParentesiChiusa = 221;
inline constexpr int16_t Apice = 222;
} // namespace tasti

// Modifier states are sums of these, compared exactly: Alt means Alt alone.
namespace modificatori {
inline constexpr int16_t Maiuscole = 1;
inline constexpr int16_t Ctrl = 2;
inline constexpr int16_t Alt = 4;
} // namespace modificatori

// The suite's key code of a Qt key: 0 for a key the suite has no code for. The keypad's decimal
// key (point or comma, with the keypad flag) is 110. The backslash key held with both Ctrl and
// Alt (shifted or not) is the search's comparison key 92, since the Windows key that the suite
// uses for it belongs to the desktop here.
int16_t CodiceTasto(int chiaveQt, Qt::KeyboardModifiers modificatori);
int16_t CodiceTasto(const QKeyEvent &evento);
// The modifier sum: Shift 1, Ctrl 2, Alt 4; the keypad flag and the others do not count.
int16_t StatoModificatori(Qt::KeyboardModifiers modificatori);
// The character of a key press as the key-press handlers see it (13 for Enter, 27 for Esc),
// 0 when the key types nothing.
int16_t CarattereTasto(const QKeyEvent &evento);

} // namespace pn
