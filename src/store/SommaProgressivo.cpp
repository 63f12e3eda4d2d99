#include "store/SommaProgressivo.h"

#include "platform/util/Valuta.h"

#include <algorithm>
#include <cstdint>

namespace pn {

QString EsprSommaProgressivo(const QString &colonna, const QString &delta, int decimali)
{
    const int d = std::clamp(decimali, 0, Valuta::Decimali);
    const QString n
        = QStringLiteral("(CAST(ROUND(COALESCE(%1, 0) * 10000) AS BIGINT) + %2)").arg(colonna, delta);
    int64_t unita = 1;
    for (int i = d; i < Valuta::Decimali; ++i)
        unita *= 10;
    if (unita == 1)
        return n + QStringLiteral(" / 10000.0");
    // Integer division truncates towards zero on both engines: adding half a unit away from zero
    // first rounds halves away from zero, as the utility object's mode "A" does.
    return QStringLiteral("((%1 + CASE WHEN %1 < 0 THEN %2 ELSE %3 END) / %4 * %4) / 10000.0")
        .arg(n, QString::number(-unita / 2), QString::number(unita / 2), QString::number(unita));
}

int UsiSommaProgressivo(int decimali)
{
    return std::clamp(decimali, 0, Valuta::Decimali) == Valuta::Decimali ? 1 : 2;
}

} // namespace pn
