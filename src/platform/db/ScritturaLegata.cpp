/*
 * Runs a bound write and, if it fails, raises the error again under the same number, quoting the
 * literal statement.
 */
#include "platform/db/ScritturaLegata.h"

#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/TestoDatabase.h"

namespace pn {

int32_t ScriviLegatoComeTesto(DbConn &db, const QString &chiave, const QString &legato,
    const QVariantList &valori, const std::function<QString()> &letterale)
{
    try {
        return db.ScriviLegato(chiave, legato, valori);
    } catch (const ErroreVb &e) {
        // Both statements pass through TestoPerDatabase before the replacement; where prima does
        // not occur, the text stays unchanged.
        const QString prima = TestoPerDatabase(legato), dopo = TestoPerDatabase(letterale());
        QString descrizione = e.descrizione, fonte = e.fonte;
        descrizione.replace(prima, dopo);
        fonte.replace(prima, dopo);
        throw ErroreVb(e.numero, descrizione, fonte);
    }
}

} // namespace pn
