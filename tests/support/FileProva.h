#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace pn::test {

// Writes `testo` (UTF-8) as the whole of the file at `percorso`, making its folder if missing.
inline void ScriviFile(const QString &percorso, const QString &testo)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    f.open(QIODevice::WriteOnly);
    f.write(testo.toUtf8());
}

} // namespace pn::test
