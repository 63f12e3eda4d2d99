#pragma once

#include <QString>

namespace pn {

// An amount in cents as the operator types it: "1234,50".
inline QString Importo(qint64 centesimi)
{
    return QStringLiteral("%1,%2").arg(centesimi / 100).arg(centesimi % 100, 2, 10, QLatin1Char('0'));
}

// The VAT at 22% of a taxable amount in cents, rounded to the cent.
inline qint64 Iva22(qint64 imponibile)
{
    return (imponibile * 22 + 50) / 100;
}

} // namespace pn
