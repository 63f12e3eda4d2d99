#pragma once

#include <QString>

namespace pn {

// The Windows places that the ini search names, as places of this machine. The one function that
// maps them; the README lists the mapping.
enum class LuogoWindows {
    IniInstallazione, // "C:\TarvelInst.ini": under the drive root of PercorsoLocale
    CartellaSistema, // the data folder of the utility object (CartellaDati)
    CartellaProgramma, // the program's own folder ($PRIMANOTA_CARTELLA_PROGRAMMA, else the executable's)
    CartellaMain, // the program folder's "main" sub-folder
    CartellaCorrente, // the process's current folder
};

QString LuogoLocale(LuogoWindows luogo);

} // namespace pn
