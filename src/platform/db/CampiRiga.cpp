/*
 * Gives a row's fields with Null turned into empty text, and reads them from a recordset through
 * GestRecDat.
 */
#include "platform/db/CampiRiga.h"

#include "platform/db/GestRecDat.h"

namespace pn {

QVariant CampiRiga::LeggiCampo(const QString &campo) const
{
    QVariant v = LeggiCampoNull(campo);
    if (!v.isValid() || v.isNull())
        return QStringLiteral("");
    return v;
}

QVariant CampiRecDat::LeggiCampoNull(const QString &campo) const
{
    return g_.LeggiCampoNull(rec_, campo);
}

} // namespace pn
