#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

// Whether a lines editor that is closing commits its lines. The component's "Chiudi" and the end
// of the program (`daChiudi`) commit, and not after "EsciNoSalva" (`salvaUscendo` false); the
// window's close box leaves without saving as "EsciNoSalva" does.
// Lines that the header recomputed at a new exchange rate (`aggTest` 2 or more) are committed
// whichever way the window closes.
bool SalvaInUscita(bool daChiudi, bool salvaUscendo, int16_t aggTest);

// The question before a lines editor throws its working lines away, "Confermi Uscita SENZA
// SALVATAGGIO dei Dettagli" with OK and Cancel, Cancel the default: true only on the operator's
// OK; a question that could not be shown keeps the lines. `psPerso`, when given, says first what
// leaving would lose beyond the lines.
bool ConfermaUscitaSenzaSalvare(const QString &psPerso = {});

// A closed editor's hand-back of the entry to the header (`ritorno`). What fails there is told as
// the header's, after what the close did (`salvata`: the lines were posted, and the message says
// the entry is saved and only the window could not be refreshed), so that an operator who reads
// that the server did not answer does not record the entry again; it never reaches the closing
// editor.
void RitornoDopoChiusura(bool salvata, const std::function<void()> &ritorno);

} // namespace pn
