#include "platform/util/Processi.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace pn {

namespace {

// An ended process its parent has not collected yet: state "Z" after the name in brackets.
bool Terminato(qint64 pid)
{
    QFile stato(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stato.open(QIODevice::ReadOnly))
        return false;
    const QByteArray testo = stato.read(512);
    const qsizetype fine = testo.lastIndexOf(')');
    return fine >= 0 && fine + 2 < testo.size() && testo.at(fine + 2) == 'Z';
}

} // namespace

bool ProcessoAttivo(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    return !Terminato(pid);
}

} // namespace pn
