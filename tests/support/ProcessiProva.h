#pragma once

#include <QProcess>
#include <QStringList>
#include <QtGlobal>

namespace pn::test {

// The identifier of a process of this machine that has ended: a short child, started and
// collected.
inline qint64 PidTerminato()
{
    QProcess p;
    p.start(QStringLiteral("true"), QStringList());
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace pn::test
