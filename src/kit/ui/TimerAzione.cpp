/*
 * Defers a window's action with a one-shot 1 ms timer, and turns the errors of work that has no
 * caller into a message box.
 */
#include "kit/ui/TimerAzione.h"

#include "contesto/Messaggi.h"
#include "platform/util/ErroreVb.h"

#include <exception>

namespace pn {

TimerAzione::TimerAzione(QObject *parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &TimerAzione::Scatta);
}

void TimerAzione::Avvia()
{
    timer_.start();
}

void TimerAzione::Avvia(int16_t codice)
{
    codice_ = codice;
    timer_.start();
}

void TimerAzione::Ferma()
{
    timer_.stop();
}

void TimerAzione::Scatta()
{
    if (!Azione)
        return;
    // The action gets the code as it stood when the timer fired, even if it arms the timer again
    // with another.
    const int16_t codice = codice_;
    EseguiProtetto([this, codice] { Azione(codice); });
}

void EseguiProtetto(const std::function<void()> &azione)
{
    try {
        azione();
    } catch (const ErroreVb &e) {
        MostraErrore(MessaggiProgramma(), e);
    } catch (const std::exception &e) {
        MostraErrore(MessaggiProgramma(), QString::fromLocal8Bit(e.what()), 0);
    }
}

} // namespace pn
