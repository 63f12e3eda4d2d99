#pragma once

#include <QString>

namespace pn {

// True when `a` equals `b` without regard to case: how codes and one-letter flags are compared.
inline bool UgualeTesto(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace pn
