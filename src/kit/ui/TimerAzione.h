#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace pn {

// The one-shot action timer of a window: work that must wait until the current event has
// finished. Armed, it runs its action once, about 1 ms later, having switched itself off
// first; arming it again before it runs only moves the moment. The code it was armed with
// says what to do and reaches the action.
//
// An error the action raises is shown in the common error box: it never reaches the event loop.
class TimerAzione : public QObject
{
    Q_OBJECT

public:
    explicit TimerAzione(QObject *parent = nullptr);

    std::function<void(int16_t codice)> Azione;

    // Switches the timer on, keeping the code it holds.
    void Avvia();
    // Sets the code and switches the timer on.
    void Avvia(int16_t codice);
    // Switches the timer off: the action does not run.
    void Ferma();
    bool Attivo() const { return timer_.isActive(); }

    int16_t Codice() const { return codice_; }
    void ImpostaCodice(int16_t codice) { codice_ = codice; }

private:
    void Scatta();

    QTimer timer_;
    int16_t codice_ = -1;
};

// Runs `azione`, showing in the common error box an error it raises. For the program's own
// deferred work and call-backs, which have nobody above them to hand the error to.
void EseguiProtetto(const std::function<void()> &azione);

} // namespace pn
