/*
 * Maps each Windows place of the ini search to a path of this machine, worked out anew at every
 * call without checking that it exists.
 */
#include "app/LuoghiWindows.h"

#include "platform/util/Utilita.h"

#include <QCoreApplication>
#include <QDir>

namespace pn {

QString LuogoLocale(LuogoWindows luogo)
{
    const auto programma = [] {
        // A variable that is set but empty counts as not set.
        const QString p = qEnvironmentVariable("PRIMANOTA_CARTELLA_PROGRAMMA");
        return p.isEmpty() ? QCoreApplication::applicationDirPath() : p;
    };
    switch (luogo) {
    case LuogoWindows::IniInstallazione:
        return ggUtil().PercorsoLocale(QStringLiteral("C:\\TarvelInst.ini"));
    case LuogoWindows::CartellaSistema:
        return ggUtil().CartellaDati();
    case LuogoWindows::CartellaProgramma:
        return programma();
    case LuogoWindows::CartellaMain:
        return programma() + QStringLiteral("/main");
    case LuogoWindows::CartellaCorrente:
        return QDir::currentPath();
    }
    // Reached only by a value outside the enumerators; an empty path then means "no place".
    return QString();
}

} // namespace pn
