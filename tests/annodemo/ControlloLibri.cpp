/*
 * Runs the single checks one after another on the same year and joins their lines, so faults found
 * by one never stop the next.
 */
#include "annodemo/ControlloLibri.h"

namespace pn::test {

QStringList ControllaLibri(DbConn &conn, const QString &chiave, int anno)
{
    QStringList errori;
    for (auto controllo :
        { ControllaQuadratura, ControllaProgressivi, ControllaProtocolli, ControllaRegistriIva,
            ControllaProgressiviIva, ControllaCollegate, ControllaScadenze, ControllaIvaCassa })
        errori << controllo(conn, chiave, anno);
    return errori;
}

} // namespace pn::test
