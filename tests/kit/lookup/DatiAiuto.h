#pragma once

#include "app/ComandiMenu.h"
#include "contesto/Contesto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/lookup/frmAiuto.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/StatoProgramma.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace pn::test {

// A company database with a small chart of accounts, causals, currencies with their rates, used
// goods and contracts; the lookup library initialised on it and made the process-wide one; an
// in-memory host for the operator's settings. The context's lookup settings are put back after.
class DatiAiuto : public DbProva
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `azione` on the list window each time a list opens (instead of waiting on it).
    void QuandoSiApre(std::function<void(frmAiuto &)> azione);
    // The keys the lists were opened with, in order.
    std::vector<int16_t> tastiAperti;

    LibreriaAiuti lib;
    MenuHostMemoria host;
    QLineEdit codice;
    QLabel descr;

private:
    std::unique_ptr<StatoProgramma> stato_;
};

// Types text into the focused control of the window, as the operator would.
void Digita(frmAiuto &f, const QString &testo);
void Premi(frmAiuto &f, int tasto);

} // namespace pn::test
