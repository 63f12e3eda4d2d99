#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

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
