#pragma once

#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/ComandiLista.h"
#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QBoxLayout;
class QLineEdit;
class QTableView;

namespace pn {

// The toolbar of the due-date windows: the same buttons, each answering to the letter in
// brackets at the start of its tooltip, and between the first and the last the box "Posiz" of
// the current row's number.
BarraPulsanti *CreaBarraScadenze(QWidget *parent, std::function<void(const QString &key)> alClick);

// The list-command component of a due-date window over its own grid: the grid's commands
// ("Inizio", "Fine", "Posiz", "Punta", "VaiA", "Aggiorna", "Trova") run there, its notes go to the
// window's status line, the search strip goes into `layout` above the grid.
std::unique_ptr<ComandiLista> CollegaComandiScadenze(FinestraLista &finestra, BarraPulsanti &barra,
    QTableView &griglia, QLineEdit &contatore, QBoxLayout &layout, int posizioneStriscia);

class ComponenteBarraScadenze : public ComponenteTasti
{
public:
    QString TastoPremuto(int16_t KeyCode) override;
};

// Alt and a letter run the command of the button with that letter, when it is shown and enabled;
// the key is then consumed.
void TastoAltBarraScadenze(
    BarraPulsanti &barra, int16_t &KeyCode, const std::function<void(const QString &key)> &comando);

} // namespace pn
