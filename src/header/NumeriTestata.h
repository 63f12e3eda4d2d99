#pragma once

#include <QString>
#include <cstdint>

namespace pn {

// What the numbering of the shown entry leaves in the header window: which of the protocol and
// document boxes the operator changed, whether the save wrote another number than the one shown
// (another user took it meanwhile), the year the entry was read with (0 for a new one), and the
// activity of the entry's VAT book with its settlement kind and bookkeeping kind.
struct StatoNumeriTestata
{
    bool mbNumProtModif = false, mbDocModif = false;
    bool mbModNumProt = false;
    int16_t miAnnoLetto = 0;
    QString msDitAttivita, msTipoLiqIva = QStringLiteral("M"), msTipoContabilita;
};

} // namespace pn
