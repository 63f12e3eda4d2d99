#pragma once

#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/ComandiLista.h"
#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pn {

// The toolbar of the due-date windows: the same buttons, each answering to the letter in
// brackets at the start of its tooltip, and between the first and the last the box "Posiz" of
// the current row's number.
BarraPulsanti *CreaBarraScadenze(QWidget *parent, std::function<void(const QString &key)> alClick);

// The foot of a due-date window under its grid, which `layout` already holds: the box of the
// current row's number ("txtRiga", given back in `contatore`), the status line, and the
// list-command component over the grid, whose commands ("Inizio", "Fine", "Posiz", "Punta",
// "VaiA", "Aggiorna", "Trova") run there, with its notes on the window's status line and the
// search strip above the grid.
std::unique_ptr<ComandiLista> CollegaComandiScadenze(FinestraLista &finestra, BarraPulsanti &barra,
    QTableView &griglia, QBoxLayout &layout, QLineEdit *&contatore);

class ComponenteBarraScadenze : public ComponenteTasti
{
public:
    QString TastoPremuto(int16_t KeyCode) override;
};

// The keys a due-date window takes before its own, through `comando` (its ButtonComando):
// Enter in the search strip, Esc there (which closes it), the control keys, F10 ("Chiudi"), and Alt with a
// letter, which runs the command of the toolbar button with that letter or presses the one of `pulsanti`
// whose caption underlines it, when it is shown and enabled. True when the window has nothing more to do with
// the key (every Alt key).
bool TastiBarraScadenze(MembriFinestra &finestra, ComandiLista &comandi, BarraPulsanti &barra,
    int16_t &KeyCode, int16_t &Shift, const std::function<void(const QString &key)> &comando,
    std::initializer_list<QPushButton *> pulsanti = {});

} // namespace pn
