// Gives the demo company its year: creates the company in the demo folder, when it is not there
// yet, and records a year of entries into it through the journal's own windows, unseen. An
// existing demo company is left as the operator left it.

#include "annodemo/AnnoDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "platform/db/Schema.h"
#include "platform/util/ErroreVb.h"
#include "suite/DittaDemo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Unseen windows have no status bar to read and no screen to raise: only what went wrong is
// worth printing.
void SoloErrori(QtMsgType tipo, const QMessageLogContext &, const QString &testo)
{
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(testo));
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(SoloErrori);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Prima Nota"));
    const QStringList a = app.arguments();
    const QString cartella = a.size() > 1 ? a.at(1) : pn::CartellaDittaDemo();
    const QString database = QDir(cartella).filePath(QStringLiteral("ditta.db"));
    if (QFile::exists(database)) {
        std::printf("La ditta dimostrativa esiste già in %s\n", qPrintable(cartella));
        return 0;
    }
    QDir().mkpath(cartella);
    const QString provvisorio = database + QStringLiteral(".anno");
    QFile::remove(provvisorio);
    try {
        pn::CreaDatabaseAzienda(provvisorio);
        pn::RiempiDittaDemo(provvisorio);
        {
            pn::PostazioneDemo postazione(provvisorio, QDate::currentDate().year());
            pn::RegistraAnnoDemo(
                postazione,
                [](int fatti, int tutti) {
                    std::printf("\rRegistrazione dell'anno dimostrativo: %d di %d", fatti, tutti);
                    std::fflush(stdout);
                },
                QDate::currentDate());
            std::printf("\n");
        }
        if (!QFile::rename(provvisorio, database))
            throw pn::ErroreVb(75, QStringLiteral("Impossibile scrivere %1").arg(database));
        pn::CreaDittaDemo(cartella);
    } catch (const pn::ErroreVb &e) {
        QFile::remove(provvisorio);
        std::fprintf(stderr, "\nAnno dimostrativo non registrato: %s\n", qPrintable(e.descrizione));
        return 1;
    }
    return 0;
}
