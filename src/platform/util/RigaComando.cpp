#include "platform/util/Utilita.h"

#include <QRegularExpression>

namespace pn {

QString Utilita::ValoreOpzione(const QString &rigaComando, const QString &lettera) const
{
    // A switch is a slash and letters, at the start or after a blank, followed by a blank or the
    // end; "/home/u/x.ini" is a value, not a switch, because more slashes follow its letters.
    static const QRegularExpression opzione(QStringLiteral("(?:^|\\s)/([A-Za-z]+)(?=\\s|$)"));
    auto it = opzione.globalMatch(rigaComando);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).compare(lettera, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype inizio = m.capturedEnd(0);
        qsizetype fine = rigaComando.size();
        if (it.hasNext())
            fine = it.peekNext().capturedStart(0);
        const QString valore = rigaComando.mid(inizio, fine - inizio).trimmed();
        return valore.isEmpty() ? u'/' + m.captured(1) : valore;
    }
    return QString();
}

} // namespace pn
