#pragma once

#include "kit/ui/Finestra.h"

#include <cstdint>

class QLabel;
class QTimer;

namespace pn {

// The hidden main window: loaded first and kept for the whole life of the process. Its timers
// carry out the closing after the current event has ended (timChiudi, checked again when a window
// in use unloads, not by the clock) and give the focus to a
// window opened while the lookup window was in the way (TimVarie). It shows itself only while
// the program closes ("Chiusura in corso") and as the owner of a start-up message.
class frmPrincipale : public Finestra
{
    Q_OBJECT

public:
    frmPrincipale();

    QLabel *lblChiusura = nullptr;
    QTimer *timChiudi = nullptr;
    QTimer *TimVarie = nullptr;

    int16_t oiChiudi = 0; // 0: close without asking; else first ask whether windows are in use
    int16_t oiTmpAttesa = 3000; // kept for the callers; a retry waits for a window to unload
    int16_t oiFlagVarie = 0; // 1: TimVarie gives the focus to osNomeForm
    QString osNomeForm;

protected:
    void Form_Load() override;

private:
    void timChiudi_Timer();
    void TimVarie_Timer();
    // While windows are in use, the close is checked again when one of them unloads or goes.
    void AttendiScaricamento();
    void FinestraUscita();
};

// The main window, once the start-up has created it.
extern frmPrincipale *gfrmPrincipale;

} // namespace pn
