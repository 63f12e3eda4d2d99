#include "app/AgganciProgramma.h"
#include "app/IniProgramma.h"
#include "app/MessaggiOperatore.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// The operator's answer as a number; text that is not one counts as 0, as a cancelled box does.
int NumeroRisposta(const QString &risposta)
{
    try {
        return ggUtil().CIntero(risposta);
    } catch (...) {
        return 0;
    }
}

} // namespace

int ScegliIniDatabase()
{
    Utilita &u = ggUtil();
    const QString principale = u.PercorsoLocale(gsFileIni);
    const QString lista = QStringLiteral("Lista File Ini");
    const QString generali = QStringLiteral("Parametri Generali");
    const QString cr = QStringLiteral("\r\n");

    QString letto;
    u.LeggiIniFile(generali, QStringLiteral("NumIni"), QStringLiteral("0"), letto, principale);
    const int n = ggUtil().ValoreIniziale(letto);

    int scelta = 0;
    QString percorso;
    if (n >= 1) {
        QString domanda = QStringLiteral("Numero di ini scelto") + cr + QStringLiteral("(da 0 a %1)").arg(n);
        for (int i = 1; i <= n; ++i) {
            QString voce;
            u.LeggiIniFile(lista, QStringLiteral("OrdIniDBase%1").arg(i), QString(), voce, principale);
            domanda += cr + QString::number(i) + QStringLiteral(" -> ") + voce;
        }
        scelta = NumeroRisposta(
            ggMessaggi().InputBox(domanda, QStringLiteral("Scelta dell'INI"), QStringLiteral("0")));
        if (scelta >= 1
            && u.LeggiIniFile(
                   lista, QStringLiteral("OrdIniDBase%1").arg(scelta), QString(), percorso, principale)
                == 0)
            scelta = 0;
    }
    if (scelta < 0)
        return 0; // a negative answer leaves the database ini as it was
    if (scelta == 0
        && u.LeggiIniFile(generali, QStringLiteral("OrdIniDBase"), QString(), percorso, principale) == 0) {
        ggMessaggi().MsgBox(
            QStringLiteral("File di inizializzazione non trovato\no con informazioni non corrette.\n"
                           "Correggere e rieseguire il programma."),
            MsgBoxCritico);
        ggAgganci().TerminaConnessioni(true);
        return -1;
    }
    gsFileIniComune = percorso.trimmed();
    return 0;
}

} // namespace pn
