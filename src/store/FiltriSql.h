#pragma once

#include "platform/util/Utilita.h"

#include <QString>

namespace pn {

// A text column equal to a value; an empty value also finds the Null that empty text is stored
// as outside key columns. The column keeps its own comparison without regard to case.
inline QString TestoUgualeOVuoto(const QString &colonna, const QString &valore)
{
    if (ggUtil().Vuoto(valore))
        return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(colonna);
    return colonna + QStringLiteral(" = ") + ggUtil().FormatSql(valore, tiposql::Testo);
}

} // namespace pn
