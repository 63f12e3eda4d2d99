#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

class frmInElab;

// The processing-window driver: a long run hands it the progress window, starts it with a
// caption, a message and the number of items, advances it once per item and closes it.
class GestoreElab
{
public:
    void ImpostaFormElab(frmInElab &form);

    // Gets the window ready: plFatti items counted as done, pbMostra shows the (still empty)
    // window at once, piIntervallo is the least number of milliseconds between two repaints
    // while advancing, so a fast run does not spend its time painting.
    void PreparaElab(int32_t plFatti = 0, bool pbMostra = false, int16_t piIntervallo = 16);

    // Starts the run: plTotale items in all, psTitolo as caption, plFatti already done,
    // pbContatori shows "done di in all", pbBarra the progress bar, psMsg in piFontMsg points
    // with alignment piAllinea (0 left, 1 right, 2 centred), pbMostra brings the window up.
    void AvviaElab(int32_t plTotale, const QString &psTitolo, int32_t plFatti = 0, bool pbContatori = true,
        bool pbBarra = true, int16_t piFontMsg = 24, const QString &psMsg = {}, int16_t piAllinea = 2,
        bool pbMostra = true);

    // plFatti items are done; pvMsg, when given, replaces the message. With pbEventi the window
    // repaints (no more often than asked): pending paint and timer events run, the operator's
    // input waits, so nothing else starts in the middle of the run.
    void AvanzaElab(
        int32_t plFatti, const std::optional<QString> &pvMsg = std::nullopt, bool pbEventi = true);

    // Hides the window; with pbScarica it is unloaded as well.
    void ChiudiElab(bool pbScarica = true);

    int32_t Fatti() const { return fatti_; }
    int32_t Totale() const { return totale_; }

private:
    void Aggiorna(bool pbEventi);

    QPointer<frmInElab> form_;
    int32_t fatti_ = 0;
    int32_t totale_ = 0;
    int16_t intervallo_ = 16;
    QElapsedTimer ultimoDisegno_;
};

} // namespace pn
