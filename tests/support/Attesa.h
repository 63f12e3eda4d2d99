#pragma once

#include "kit/ui/TimerAzione.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

// Runs the event loop until `fatto` holds or `ms` milliseconds have passed, and says whether it
// holds. A window's deferred action fires after its interval, however fast the loop spins, so
// the wait is bounded by time, not by a number of turns.
template<class Condizione> bool AttendiFinche(Condizione fatto, int ms = 5000)
{
    const QDeadlineTimer scadenza(ms);
    while (!fatto()) {
        if (scadenza.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(100);
    }
    return true;
}

// Runs the event loop until no action timer of `finestra` (or of its children) is armed, that is
// until its deferred work is done: a lines editor's first focus and first new line on opening, the
// work a key or a refusal leaves for after itself. A key pressed before would land where that work
// then moves the focus.
inline bool AttendiAzioniDifferite(const QObject &finestra, int ms = 5000)
{
    return AttendiFinche(
        [&finestra] {
            const auto timer = finestra.findChildren<pn::TimerAzione *>();
            return std::none_of(
                timer.cbegin(), timer.cend(), [](const pn::TimerAzione *t) { return t->Attivo(); });
        },
        ms);
}
