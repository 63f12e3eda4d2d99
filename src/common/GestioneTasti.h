#pragma once

#include "kit/ui/MembriFinestra.h"

#include <QString>
class QAbstractButton;
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace pn {

struct Contesto;

// The kind of a window as the key routines know it: a header window driven by the page-command
// component (`pbComPag`: toolbar `tolComPag`, component `ogComPag`), the list of that component
// (`pbLisPag`: `tolComlin`, `ogLisPag`), a lines window driven by the line-page component
// (`pbLinPag`: `tolLinPag`, `ogLinPag`), a window of the list-command component (`pbComLin`, no
// common navigation) or none of these (dialogs).
enum class TipoFinestra { Nessuno, ComPag, LisPag, LinPag, ComLin };

// What the key routines remember between keys, one set for all the windows of the program.
struct StatoTasti
{
    // key code and modifiers of the last key-down that reached the routines past the help key
    int16_t miUltimoKeyCode = 0;
    int16_t miUltimoShift = 0;
    // the last Enter was left to a multi-line box: its character may reach the box
    bool mbInvioInMultiLinea = false;
    // the last searched and replacing texts, the defaults of the next prompts in any window
    QString msTestoCerca;
    QString msTestoSostituisci;
    // 1 the search ignores case, 0 it compares exactly; unset until the first Ctrl+Alt key
    std::optional<int16_t> mvModoConfronto;
};

// The program's state of the key routines.
StatoTasti &gStatoTasti();

// The help key's routine: it sees every key first and answers true when it took it (setting
// KeyCode to 0). Unless a test installs its own, it is the help's GestTastoF1.
using GestoreTastoF1
    = std::function<bool(int16_t &KeyCode, int16_t &Shift, QWidget &finestra, int32_t plContesto)>;
void ImpostaGestoreTastoF1(GestoreTastoF1 gestore);

// The common key handling of every window, over a company context (the host, the keypad
// setting) and the state of the key routines. The windows call it through the functions below.
class GestioneTasti
{
public:
    GestioneTasti(const Contesto &contesto, StatoTasti &stato);

    // Key-down, first: help key; Ctrl and Ctrl+Shift keys offered to the host ("TastiCtrl": an
    // answer 1 takes the key, an answer beginning "N" or "D" writes the rest into the focused
    // field of `txt`); Ctrl+Alt search and replace in the focused text box; Enter and
    // Shift+Enter moving the focus along the tab order, except in a multi-line box in use
    // (with `pbRispettaMultiLinea`) or a grid (unless `pbInvioSuGriglia`). 1 when the key was
    // handled (KeyCode is then 0), 0 when the window's handler goes on with it.
    int16_t GestTastiCtrl(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra, TipoFinestra tipo,
        bool pbInvioSuGriglia, bool pbRispettaMultiLinea);

    // Key-down, after the window's own shortcuts: the navigation keys of the window's kind and
    // the Alt shortcuts of its component run through the window's ButtonComando, a toolbar
    // command only when its button allows it; F10 on a header window that leaves it here saves
    // and searches. `psTasto` (a command of the window, empty in every window) comes back with
    // the navigation command; `psTastoAlt` is the toolbar key of the window's own shortcut, or
    // comes back with the component's. Always 0; F10, and a navigation key of a list or a lines
    // page that ran its command, set KeyCode to 0.
    int16_t TastiNavigazione(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra, TipoFinestra tipo,
        QString &psTasto, QString &psTastoAlt, bool pbRicerca);

    // Key-press: the character to keep. The keypad's decimal key types "," when the operator's
    // setting "TastierinoVirgola" is "S"; Esc never reaches a control, Enter only a multi-line
    // box that GestTastiCtrl left it to.
    int16_t FiltraTasto(int16_t KeyAscii) const;

    // Moves the focus `piPassi` tab stops on (back when negative), round the window's tab
    // order, passing over controls that cannot take it. True when the focus moved.
    static bool SpostaFuoco(QWidget &finestra, int piPassi);

private:
    int16_t TastiHost(int16_t &KeyCode, int16_t Shift, MembriFinestra &finestra);
    int16_t CercaSostituisci(int16_t &KeyCode, int16_t Shift, QWidget &finestra);

    const Contesto &contesto_;
    StatoTasti &stato_;
};

// A multi-line box in use: a multi-line text box whose text is not wholly selected.
bool MultiLineaInUso(const QWidget *controllo);

// The routines with the names and arguments the windows call, over the program's context and
// state. `finestra` is the window whose key it is.
int16_t GestTastiCtrl(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra, TipoFinestra tipo,
    bool pbInvioSuGriglia = false, bool pbRispettaMultiLinea = true);
int16_t TastiNavigazione(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra, TipoFinestra tipo,
    QString &psTasto, QString &psTastoAlt, bool pbRicerca = true);
int16_t FiltraTasto(int16_t KeyAscii, MembriFinestra &finestra, TipoFinestra tipo);
// The keys of a dialog, with no toolbar: the control keys first, then the moves between boxes.
void TastiDialogo(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra);
// In the active window. With `pvIndietro`, `piPassi` counts as its absolute value, backwards
// when `pvIndietro` is 1 (the modifiers of Shift+Enter).
bool SpostaFuoco(int16_t piPassi, std::optional<int16_t> pvIndietro = std::nullopt);
// Selects the whole text of the focused control (a field's got-focus handler calls it).
void SelezionaTesto();
// True when the key with Alt alone is the underlined letter of the button's caption and the
// button is visible and enabled: the key the caption promises.
bool TastoDelPulsante(int16_t KeyCode, int16_t Shift, const QAbstractButton *pulsante);
// A window that looks at keys before any shortcut presses here the button of its own whose
// underlined letter is typed with Alt; KeyCode becomes 0 and the answer is true when one was.
bool PremiPulsanteDellaLettera(int16_t &KeyCode, int16_t Shift, QWidget &finestra);
// The same for a caption that underlines a letter: the field it names takes the cursor.
bool VaiAlCampoDellaLettera(int16_t &KeyCode, int16_t Shift, QWidget &finestra);

} // namespace pn
