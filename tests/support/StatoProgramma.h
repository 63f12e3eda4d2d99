#pragma once

#include "app/Avvio.h"
#include "app/ComandiMenu.h"
#include "app/IniProgramma.h"
#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/ScalaSchermo.h"

#include <QString>

namespace pn::test {

// The program's process-wide state as a test found it: the context (connection key, host, launch
// keys, currencies), the host link, the ini names, the closing flags, the start-up settings, the
// screen factors and the state of the key routines.
// A fixture that sets any of them holds one of these and changes what it needs; everything is put
// back when it goes, and the connections the test left open in the process-wide manager are
// closed with their stored login.
class StatoProgramma
{
public:
    StatoProgramma()
        : contesto_(gContesto())
        , fileIni_(gsFileIni)
        , fileIniComune_(gsFileIniComune)
        , rispostaFine_(gsRispostaFine)
        , chiusuraInCorso_(gbChiusuraInCorso)
        , menuComandi_(gscMenuComandi)
        , dataMinima_(gsDataMinima)
        , fileHelp_(gsFileHelp)
        , tasti_(gStatoTasti())
        , video_(ImpostazioniVideoProgramma())
        , aiuti_(ggAziAiuti)
    { }
    ~StatoProgramma()
    {
        ggDbConn().ChiudiTutto();
        for (const char *n : { "DbSqlPubUID", "DbSqlPubPWD", "DbAccPWD" })
            ggDbConn().ScriviImpostazione(QString::fromLatin1(n), 12, QString());
        gContesto() = contesto_;
        gsFileIni = fileIni_;
        gsFileIniComune = fileIniComune_;
        gsRispostaFine = rispostaFine_;
        gbChiusuraInCorso = chiusuraInCorso_;
        gscMenuComandi = menuComandi_;
        gsDataMinima = dataMinima_;
        gsFileHelp = fileHelp_;
        gStatoTasti() = tasti_;
        ImpostazioniVideoProgramma() = video_;
        ggAziAiuti = aiuti_;
    }
    StatoProgramma(const StatoProgramma &) = delete;
    StatoProgramma &operator=(const StatoProgramma &) = delete;

private:
    Contesto contesto_;
    QString fileIni_, fileIniComune_, rispostaFine_;
    bool chiusuraInCorso_;
    scMenuComandiClie *menuComandi_;
    QString dataMinima_, fileHelp_;
    StatoTasti tasti_;
    ImpostazioniVideo video_;
    LibreriaAiuti *aiuti_ = nullptr;
};

} // namespace pn::test
