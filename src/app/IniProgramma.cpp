/*
 * Reads, writes and deletes ini values over two files, the main ini and the database ini, whose
 * paths are shared through gsFileIni and gsFileIniComune. Both keep the path as it was given, and
 * it is turned into a local one at each access. The paths must be set before the calls that rely
 * on them; SostituisciParametri takes its values through LeggiIni and so depends on them too.
 */
#include "app/IniProgramma.h"

#include "app/MessaggiOperatore.h"
#include "platform/util/Utilita.h"

#include <QCoreApplication>

namespace pn {

QString gsFileIni;
QString gsFileIniComune;

namespace {

// An empty path stays empty and is not mapped, so "no such ini" is still recognisable.
QString locale(const QString &percorso)
{
    return percorso.isEmpty() ? percorso : ggUtil().PercorsoLocale(percorso);
}

QString TestoFallimento(const QString &sezione, const QString &chiave, const QString &valore)
{
    const QString cr = QStringLiteral("\r\n");
    return QStringLiteral("Aggiornamento del valore : ") + valore + cr + QStringLiteral("nella sezione : ")
        + sezione + cr + QStringLiteral("parametro : ") + chiave + cr + QStringLiteral("NON RIUSCITO.") + cr;
}

} // namespace

QString LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore)
{
    return QString::number(ggUtil().LeggiIniDoppio(
        sezione, chiave, predefinito, valore, locale(gsFileIni), locale(gsFileIniComune)));
}

// The search for the file goes by `chiave` even when a whole section is to be deleted; a given
// `file` skips it.
bool ScriviIni(const QString &sezione, const QString &chiave, const QString &valore, bool avvisa,
    bool creaSeManca, int fileDestinazione, bool cancellaSezione, bool cancellaChiave, const QString &file)
{
    // Returns false in every case, so that a failing step can tell the operator and leave in one
    // statement.
    const auto avvisaSe = [&](const QString &coda) {
        if (avvisa)
            ggMessaggi().MsgBox(TestoFallimento(sezione, chiave, valore) + coda, MsgBoxSoloOk);
        return false;
    };
    QString scelto = file;
    if (scelto.isEmpty()) {
        QString letto;
        // The database ini is searched only when it is set and is not the main ini under another
        // case, which would be the same file read twice.
        if (ggUtil().LeggiIniFile(sezione, chiave, QString(), letto, locale(gsFileIni)) != 0) {
            scelto = gsFileIni;
        } else if (!gsFileIniComune.isEmpty() && gsFileIniComune.compare(gsFileIni, Qt::CaseInsensitive) != 0
            && ggUtil().LeggiIniFile(sezione, chiave, QString(), letto, locale(gsFileIniComune)) > 0) {
            scelto = gsFileIniComune;
        } else if (!creaSeManca) {
            return avvisaSe(QStringLiteral("durante la ricerca"));
        } else {
            // With `fileDestinazione` 2 and no database ini set, the new key still goes to the
            // main ini.
            scelto = !gsFileIniComune.isEmpty() && fileDestinazione >= 2 ? gsFileIniComune : gsFileIni;
        }
    }
    bool scritto = false;
    QString motivo;
    try {
        // Deleting the section wins when both delete flags are set; the empty key stands for the
        // whole section.
        if (cancellaSezione)
            scritto = ggUtil().CancellaIniFile(sezione, QString(), locale(scelto));
        else if (cancellaChiave)
            scritto = ggUtil().CancellaIniFile(sezione, chiave, locale(scelto));
        else
            scritto = ggUtil().ScriviIniFile(sezione, chiave, valore, locale(scelto), &motivo);
    } catch (...) {
        return avvisaSe(QStringLiteral("durante l' aggiornamento(2)"));
    }
    // A reason left by ScriviIniFile counts as a failure whatever it returned.
    if (!motivo.isEmpty())
        return avvisaSe(motivo);
    if (!scritto)
        return avvisaSe(QStringLiteral("durante l' aggiornamento(1)"));
    return true;
}

QString SostituisciParametri(const QString &testo, const QString &delimitatore, const QString &sezione,
    QString &primoSegnaposto, QString &primoValore)
{
    primoSegnaposto.clear();
    primoValore.clear();
    // An empty delimiter would be found at every position and the loop below would never end.
    if (delimitatore.isEmpty())
        return testo;
    QString risultato = testo;
    const qsizetype lung = delimitatore.size();
    bool primo = true;
    qsizetype da = 0;
    for (;;) {
        const qsizetype inizio = risultato.indexOf(delimitatore, da, Qt::CaseInsensitive);
        if (inizio < 0)
            break;
        // An opening delimiter without a closing one ends the search and stays in the text.
        const qsizetype fine = risultato.indexOf(delimitatore, inizio + lung, Qt::CaseInsensitive);
        if (fine < 0)
            break;
        const QString chiave = risultato.mid(inizio + lung, fine - inizio - lung);
        QString valore;
        LeggiIni(sezione, chiave, QString(), valore);
        if (primo) {
            primoSegnaposto = delimitatore + chiave + delimitatore;
            primoValore = valore;
            primo = false;
        }
        // With "%" and X worth "12", "a%X%b" has `inizio` 1 and `fine` 3: three characters are
        // replaced, the text becomes "a12b" and the search resumes at 3, on the "b".
        risultato.replace(inizio, fine + lung - inizio, valore);
        // Go on after the value just put in: what it holds is text, not placeholders.
        da = inizio + valore.size();
    }
    return risultato;
}

// The arguments are joined by single spaces, so one that holds a space can no longer be told from
// two.
QString RigaComandoProgramma()
{
    QStringList a = QCoreApplication::arguments();
    if (!a.isEmpty())
        a.removeFirst();
    return a.join(u' ');
}

} // namespace pn
