#pragma once

#include <QString>

namespace pn {

// True when `a` equals `b` without regard to case: how codes and one-letter flags are compared.
inline bool UgualeTesto(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The same for a text read from a box or a column, whose spaces around it do not count.
inline bool UgualeRidotto(const QString &a, const char *b)
{
    return UgualeTesto(a.trimmed(), b);
}

} // namespace pn
