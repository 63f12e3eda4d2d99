#pragma once

#include <cstdint>

namespace pn {

// Whether a lines editor that is closing commits its lines. Only the component's "Chiudi"
// (`daChiudi`) commits, and not after "EsciNoSalva" (`salvaUscendo` false); every other close,
// the window's close box or the end of the program, leaves without saving as "EsciNoSalva" does.
// Lines that the header recomputed at a new exchange rate (`aggTest` 2 or more) are committed
// whichever way the window closes.
bool SalvaInUscita(bool daChiudi, bool salvaUscendo, int16_t aggTest);

// The question before a lines editor throws its working lines away, "Confermi Uscita SENZA
// SALVATAGGIO dei Dettagli" with OK and Cancel, Cancel the default: true only on the operator's
// OK; a question that could not be shown keeps the lines.
bool ConfermaUscitaSenzaSalvare();

} // namespace pn
