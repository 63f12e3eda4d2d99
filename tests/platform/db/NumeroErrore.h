#pragma once

// The number of the error a call raises; 0 when it raises none.

#include "platform/util/ErroreVb.h"

#include <cstdint>
#include <functional>

namespace pn::test {

inline int32_t numeroErrore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreVb &e) {
        return e.numero;
    }
    return 0;
}

} // namespace pn::test
