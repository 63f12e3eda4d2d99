/*
 * Joins drive, folder and name into a path and maps Windows paths onto folders of this machine.
 * CreaPercorso and EsisteFile both pass their path through PercorsoLocale, which does the mapping.
 */
#include "platform/util/Utilita.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pn {

bool Utilita::EsisteFile(const QString &percorso) const
{
    if (percorso.trimmed().isEmpty())
        return false;
    return QFileInfo(PercorsoLocale(percorso)).isFile();
}

QString Utilita::CreaPercorso(const QString &nome, const QString &unita, const QString &cartella) const
{
    QString percorso = unita.trimmed();
    // A bare "C" becomes "C:", the form PercorsoLocale recognises as a drive.
    if (!percorso.isEmpty() && percorso.size() == 1)
        percorso += u':';
    QString c = cartella.trimmed();
    if (!c.isEmpty()) {
        // A backslash is added only when neither side brings a separator, and a folder given
        // without a drive stays relative.
        if (!percorso.isEmpty() && !percorso.endsWith(u'\\') && !percorso.endsWith(u'/')
            && !c.startsWith(u'\\') && !c.startsWith(u'/'))
            percorso += u'\\';
        percorso += c;
    }
    const QString n = nome.trimmed();
    if (!percorso.isEmpty() && !percorso.endsWith(u'\\') && !percorso.endsWith(u'/') && !n.isEmpty())
        percorso += u'\\';
    return PercorsoLocale(percorso + n);
}

QString Utilita::CartellaDati() const
{
    const QString dati = qEnvironmentVariable("PRIMANOTA_DATI");
    return dati.isEmpty() ? QStringLiteral("/etc/primanota") : dati;
}

QString Utilita::CartellaTemp() const
{
    return QDir::tempPath();
}

QString Utilita::PercorsoLocale(const QString &percorso) const
{
    // A drive letter becomes a folder under the root of drives ($PRIMANOTA_UNITA, by default
    // ~/.local/share/primanota/unita): "C:\Tarvel\a.ini" -> "<root>/c/Tarvel/a.ini".
    static const QRegularExpression unita(QStringLiteral("^([A-Za-z]):[\\\\/]?"));
    QString p = percorso;
    if (const auto m = unita.match(p); m.hasMatch()) {
        QString radice = qEnvironmentVariable("PRIMANOTA_UNITA");
        if (radice.isEmpty())
            radice = QDir::homePath() + QStringLiteral("/.local/share/primanota/unita");
        // The letter is lowered so that "C:" and "c:" reach the same folder where names are
        // case-sensitive; the rest keeps its case.
        p = radice + u'/' + m.captured(1).toLower() + u'/' + p.mid(m.capturedLength());
    }
    // Paths without a drive letter have their backslashes turned as well.
    p.replace(u'\\', u'/');
    return p;
}

} // namespace pn
