/*
 * Settles the path of the ini file in gsFileIni: the first existing candidate wins, from the
 * command line's option I, through the name kept in the installation ini, to the Windows and
 * program folders.
 */
#include "app/AgganciProgramma.h"
#include "app/IniProgramma.h"
#include "app/LuoghiWindows.h"
#include "app/MessaggiOperatore.h"
#include "platform/util/Utilita.h"

namespace pn {

int CercaFileIni(const QString &nomeFile, const QString &rigaComando, const QString &iniInstallazione)
{
    // A path already set is kept as it is, without looking whether the file exists.
    if (!ggUtil().Vuoto(gsFileIni))
        return 0;
    Utilita &u = ggUtil();
    const auto in = [&](LuogoWindows luogo) { return LuogoLocale(luogo) + u'/' + nomeFile; };

    QString principale;
    u.LeggiIniFile(QStringLiteral("Setup"), QStringLiteral("IniPrincipale"), QString(), principale,
        u.PercorsoLocale(iniInstallazione));
    const QStringList candidati {
        u.ValoreOpzione(rigaComando, QStringLiteral("I")).trimmed(),
        principale.trimmed(),
        in(LuogoWindows::CartellaSistema),
        in(LuogoWindows::CartellaMain),
        in(LuogoWindows::CartellaCorrente),
        in(LuogoWindows::CartellaProgramma),
    };
    for (const QString &c : candidati) {
        if (!c.isEmpty() && u.EsisteFile(c)) {
            gsFileIni = u.PercorsoLocale(c);
            return 0;
        }
    }
    // gsFileIni is still empty here, so a later call would search again.
    ggMessaggi().MsgBox(QStringLiteral("File ini non trovato\r\nSistemare e rieseguire"), MsgBoxCritico);
    ggAgganci().TerminaConnessioni(true);
    return -1;
}

} // namespace pn
