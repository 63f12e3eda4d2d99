#pragma once

#include "app/ComandiMenu.h"
#include "app/IniProgramma.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "support/MenuHostMemoria.h"
#include "support/StatoProgramma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pn::test {

// What the program finds around it when the host starts it on a company: the in-memory host as
// its host (with "NomeDBAzie" naming the company database), a main ini pointing to a database
// ini, a fresh context and no connection open in the process-wide manager. Everything is put
// back when it goes.
class AmbienteAzienda
{
public:
    explicit AmbienteAzienda(const QString &nomeDb = {})
    {
        gContesto() = ContestoProgramma();
        ggMenuClient = &host;
        fileIni = dir.filePath(QStringLiteral("tarvel.ini"));
        fileIniDb = dir.filePath(QStringLiteral("database.ini"));
        ScriviFile(fileIni,
            QStringLiteral("[Parametri Generali]\nOrdIniDBase=%1\n[Configurazioni]\nFormatData=dd/mm/yyyy\n")
                .arg(fileIniDb));
        ScriviFile(fileIniDb, QStringLiteral("[Base]\nDirDB=\n"));
        gsFileIni = fileIni;
        gsFileIniComune.clear();
        host.ImpostaFileIni(fileIni);
        if (!nomeDb.isEmpty())
            host.ImpostaParametro(QStringLiteral("NomeDBAzie"), nomeDb);
    }
    static void ScriviFile(const QString &percorso, const QString &testo)
    {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(testo.toUtf8());
    }
    // Appends lines to the main ini.
    void AggiungiIni(const QString &testo)
    {
        QFile f(fileIni);
        f.open(QIODevice::Append);
        f.write(testo.toUtf8());
    }

    StatoProgramma stato; // first in, last out: put back after everything else has gone
    QTemporaryDir dir;
    MenuHostMemoria host;
    QString fileIni;
    QString fileIniDb;
};

} // namespace pn::test
