#pragma once

class QWidget;

namespace pn {

// Saves the size and place of a lines editor for its next openings ("PnDettLarg", "PnDettAlt"
// of "Configurazioni", as the header reads them back) and tells the operator whether it worked.
void SalvaDimensioniDettaglio(const QWidget &finestra);

} // namespace pn
