/*
 * Sets the company's currency, text and lire-or-euro choice together, in one shared context.
 */
#include "app/Contesto.h"

namespace pn {

void Contesto::ImpostaMonetaDitta(const QString &moneta)
{
    gsMonetaDitta = moneta;
    monDitta = MonetaDittaELira() ? lire : euro;
}

Contesto &gContesto()
{
    static Contesto contesto;
    return contesto;
}

} // namespace pn
