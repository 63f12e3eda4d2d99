/*
 * Takes a date from fixed positions of a text, digits at 0-3, 5-6 and 8-9 with dashes between
 * them.
 */
#include "platform/util/DataDaIso.h"

namespace pn {

QDate DataDaIso(QStringView t)
{
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    auto cifre = [&](int da, int n) {
        int v = 0;
        for (int i = da; i < da + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const int a = cifre(0, 4), m = cifre(5, 2), g = cifre(8, 2);
    if (a < 0 || m < 0 || g < 0)
        return {};
    // 2024-02-30 passes the digit checks; QDate itself makes it invalid.
    return QDate(a, m, g);
}

} // namespace pn
