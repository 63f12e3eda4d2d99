/*
 * Keeps the program's one table of hooks, built on first call with defaults that do nothing and
 * report success, zero or false.
 */
#include "app/AgganciProgramma.h"

namespace pn {

AgganciProgramma &ggAgganci()
{
    static AgganciProgramma agganci {
        [] { return true; },
        [] { return 0; },
        [](const QString &) { return false; },
        [](const QString &, int16_t, const QString &, const QString &, const QString &, const QString &) {},
        [] {},
        [] {},
        [] {},
        [] {},
        [](bool) {},
        [] {},
    };
    return agganci;
}

} // namespace pn
