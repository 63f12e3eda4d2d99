/*
 * Loads Qt's Italian texts and installs them in the application.
 */
#include "kit/ui/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pn {

bool CaricaTraduzioniQt(QCoreApplication &app)
{
    // A child of the application: installTranslator takes no ownership, and the translator must
    // outlive this call.
    auto *traduzioni = new QTranslator(&app);
    if (!traduzioni->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduzioni;
        return false;
    }
    return QCoreApplication::installTranslator(traduzioni);
}

} // namespace pn
