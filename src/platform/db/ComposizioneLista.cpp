/*
 * Joins the parts of a list statement into SQL text, and chooses the form of its conditions that a
 * read runs.
 */
#include "platform/db/ComposizioneLista.h"

namespace pn {

QString ComposizioneLista::Testo() const
{
    QString sql = QStringLiteral("SELECT ") + elenco + QStringLiteral(" FROM ") + da;
    // Conditions made of blanks count as none, since a bare WHERE would not parse.
    if (!dove.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + dove;
    if (!ordine.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordine;
    return sql;
}

// `valori` is overwritten only when `legata` has text; otherwise it keeps what the caller put
// there.
const QString &ComposizioneLista::Condizioni(QVariantList &valori) const
{
    if (legata.testo.isEmpty())
        return dove;
    valori = legata.valori;
    return legata.testo;
}

} // namespace pn
