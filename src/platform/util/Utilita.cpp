#include "platform/util/Utilita.h"

namespace pn {

Utilita &ggUtil()
{
    static Utilita util;
    return util;
}

int32_t Utilita::NumeroErrore(int32_t numero) const
{
    // Components raise their errors offset by the base of object errors (&H80040000).
    constexpr uint32_t BaseErroriOggetto = 0x80040000u;
    const uint32_t n = static_cast<uint32_t>(numero);
    if ((n & 0xFFFF0000u) == BaseErroriOggetto)
        return static_cast<int32_t>(n & 0xFFFFu);
    return numero;
}

} // namespace pn
