/*
 * Shows a run's progress by passing the calls on to one `GestoreElab` bound to the shared window.
 */
#include "common/AvanzamentoFinestra.h"

#include "common/Clessidra.h"
#include "common/frmInElab.h"

namespace pn {

void AvanzamentoFinestra::Clessidra(bool attiva)
{
    pn::Clessidra(attiva);
}

void AvanzamentoFinestra::Prepara()
{
    gestore_.ImpostaFormElab(frmInElab::Istanza());
    gestore_.PreparaElab(0, false, 16);
}

void AvanzamentoFinestra::Avvia(int32_t totale, const QString &descrizione)
{
    // Prepares only when no run is open; a further `Avvia` before `Chiudi` reuses the window.
    if (!avviata_)
        Prepara();
    avviata_ = true;
    gestore_.AvviaElab(totale, descrizione, 0, true, true, 24, descrizione, 2, true);
}

void AvanzamentoFinestra::Avanza(int32_t riga)
{
    if (avviata_)
        gestore_.AvanzaElab(riga, std::nullopt, true);
}

void AvanzamentoFinestra::Chiudi()
{
    // Without a started run there is nothing to close, so repeated calls do nothing.
    if (avviata_)
        gestore_.ChiudiElab(true);
    avviata_ = false;
}

} // namespace pn
