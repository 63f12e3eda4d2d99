#include "platform/db/TestiSql.h"

#include "platform/db/Dialetto.h"

namespace pn {

QString SqlTestoNonNullo(const QString &colonna)
{
    return QStringLiteral("COALESCE(%1, '')").arg(colonna);
}

QString SqlNumeroTesto(const QString &colonna)
{
    return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(12)), '')").arg(colonna);
}

QString SqlDataTesto(const Dialetto &dialetto, const QString &colonna)
{
    return SqlTestoNonNullo(dialetto.DataTesto(colonna));
}

} // namespace pn
