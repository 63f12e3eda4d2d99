#pragma once

class QCoreApplication;

namespace pn {

// Qt's own dialogs (files, folders, fonts, printers) and its standard buttons speak Italian, as
// the program does: Qt's Italian translations, from the folder Qt installs them in, are installed
// in the application. False when they are not there (the package of Qt's translations is missing):
// those dialogs then stay in English.
bool CaricaTraduzioniQt(QCoreApplication &app);

} // namespace pn
