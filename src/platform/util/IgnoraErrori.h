#pragma once

namespace pn {

// Runs `f` and lets no error out of it: for the steps of opening, closing and colouring a window
// that must not stop the ones after them. True when `f` ran to its end.
template<class F> bool IgnoraErrori(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace pn
