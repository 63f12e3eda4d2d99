#pragma once

#include "platform/ui/BarraPulsanti.h"
#include "platform/ui/MembriFinestra.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

// The toolbar of the due-date windows: the same buttons, each answering to the letter in
// brackets at the start of its tooltip.
BarraPulsanti *CreaBarraScadenze(QWidget *parent, std::function<void(const QString &key)> alClick);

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
