#pragma once

#include "aggiva/AggIvaProg.h"
#include "common/GestoreElab.h"

namespace pn {

// The progress of a run in the shared "In Elaborazione" window, with the hourglass while it works.
class AvanzamentoFinestra : public AvanzamentoElab
{
public:
    void Clessidra(bool attiva) override;
    void Prepara() override;
    void Avvia(int32_t totale, const QString &descrizione) override;
    void Avanza(int32_t riga) override;
    void Chiudi() override;

private:
    GestoreElab gestore_;
    bool avviata_ = false;
};

} // namespace pn
