#pragma once

#include <QString>

namespace pn {

// A fixed caption or message of the print windows, written in the source as UTF-8.
inline QString Testo(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace pn
