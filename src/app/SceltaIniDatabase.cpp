/*
 * Decides which database ini the program works with and leaves its path in gsFileIniComune. The
 * program's ini tells how many are listed; with at least one the operator is asked for a number,
 * and otherwise the general entry is taken without a question. The result is 0 to go on and -1
 * after a critical message and the request to end. The path is written only at the very end, so
 * the other ways out leave it untouched.
 */
#include "app/AgganciProgramma.h"
#include "app/IniProgramma.h"
#include "app/MessaggiOperatore.h"
#include "platform/util/DocumentoIni.h"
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

// The program cannot go on without its database ini: tells the operator and ends.
int Rinuncia(const QString &testo)
{
    // The message comes before the connections are ended, so the operator reads the reason first.
    // The caller must still act on the -1 if control comes back.
    ggMessaggi().MsgBox(testo, MsgBoxCritico);
    ggAgganci().TerminaConnessioni(true);
    return -1;
}

} // namespace

int ScegliIniDatabase()
{
    Utilita &u = ggUtil();
    const DocumentoIni ini = DocumentoIni::Leggi(u.PercorsoLocale(gsFileIni));
    const QString lista = QStringLiteral("Lista File Ini");
    const QString generali = QStringLiteral("Parametri Generali");
    const QString cr = QStringLiteral("\r\n");

    // The "0" stands for a missing NumIni, which then leads to no question and to the general
    // entry.
    QString letto = QStringLiteral("0");
    ini.Valore(generali, QStringLiteral("NumIni"), letto);
    const int n = ggUtil().ValoreIniziale(letto);
    // Checked before the question is built, so an oversized count never produces a huge list; a
    // count equal to the maximum is accepted.
    if (n > MassimoIniDatabase)
        return Rinuncia(QStringLiteral("Il file di inizializzazione elenca %1 file ini (NumIni): "
                                       "il massimo è %2.\nCorreggere e rieseguire il programma.")
                            .arg(n)
                            .arg(MassimoIniDatabase));

    int scelta = 0;
    QString percorso;
    if (n >= 1) {
        QString domanda = QStringLiteral("Numero di ini scelto") + cr + QStringLiteral("(da 0 a %1)").arg(n);
        for (int i = 1; i <= n; ++i) {
            // Declared inside the loop so that an entry missing from the list shows an empty name,
            // not the one before it.
            QString voce;
            ini.Valore(lista, QStringLiteral("OrdIniDBase%1").arg(i), voce);
            domanda += cr + QString::number(i) + QStringLiteral(" -> ") + voce;
        }
        scelta = NumeroRisposta(
            ggMessaggi().InputBox(domanda, QStringLiteral("Scelta dell'INI"), QStringLiteral("0")));
        // When the chosen key is not in the list the choice becomes 0: with two entries and the
        // answer 7, a missing OrdIniDBase7 leads to the general OrdIniDBase.
        if (scelta >= 1 && !ini.Valore(lista, QStringLiteral("OrdIniDBase%1").arg(scelta), percorso))
            scelta = 0;
    }
    if (scelta < 0)
        return 0; // a negative answer leaves the database ini as it was
    // For a choice of 1 or more the first test fails, the general entry is not read and the path
    // found above stays.
    if (scelta == 0 && !ini.Valore(generali, QStringLiteral("OrdIniDBase"), percorso))
        return Rinuncia(
            QStringLiteral("File di inizializzazione non trovato\no con informazioni non corrette.\n"
                           "Correggere e rieseguire il programma."));
    gsFileIniComune = percorso.trimmed();
    return 0;
}

} // namespace pn
