/*
 * Joins the number, series and date of a document into one line of text, trimming each part; a
 * missing series or date leaves no separator behind.
 */
#include "platform/util/RiferimentoDocumento.h"

namespace pn {

QString TestoRiferimento(
    const QString &serie, const QString &numero, const QString &data, OrdineRiferimento ordine)
{
    const QString s = serie.trimmed();
    const QString n = numero.trimmed();
    QString testo = n;
    if (!s.isEmpty() && s != u".")
        testo = ordine == OrdineRiferimento::SeriePrima ? s + u'/' + n : n + u'/' + s;
    if (!data.trimmed().isEmpty())
        testo += QStringLiteral("     ") + data.trimmed();
    return testo;
}

} // namespace pn
