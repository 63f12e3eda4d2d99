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
    // ROUND rounds halves away from zero on both engines, as the utility object's mode "A" does;
    // the quotient of a whole number of ten-thousandths by a unit of 10 to 10,000 is a double
    // whose half is exact and whose other values sit far from the half, up to the amounts' range
    // and well beyond it. The sum appears once, so its delta is bound once.
    return QStringLiteral("CAST(ROUND(%1 / %2.0) AS BIGINT) * %2 / 10000.0").arg(n, QString::number(unita));
}

int UsiSommaProgressivo(int /*decimali*/)
{
    return 1;
}

} // namespace pn
