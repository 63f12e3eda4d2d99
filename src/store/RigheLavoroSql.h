#pragma once

#include "platform/util/Utilita.h"

#include <QString>
#include <cstdint>

namespace pn::righesql {

// Pieces of the WHERE clauses of the statements on an entry's lines.

// The lines of one entry.
inline QString Movimento(int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral("Anno = ") + u.FormatSql(anno, tiposql::Intero) + QStringLiteral(" AND NumReg = ")
        + u.FormatSql(numReg, tiposql::Lungo);
}

// Not an automatic VAT line: a Null `Forzatura` is an ordinary line, not an unknown one.
inline QString NonAutomaticaIva()
{
    return QStringLiteral("(Forzatura IS NULL OR Forzatura <> 'I')");
}

// A line with a VAT code; empty text counts as no code, as it is read everywhere.
inline QString ConIva()
{
    return QStringLiteral("(Iva IS NOT NULL AND Iva <> '')");
}

inline QString SenzaIva()
{
    return QStringLiteral("(Iva IS NULL OR Iva = '')");
}

} // namespace pn::righesql
