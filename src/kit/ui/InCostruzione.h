#pragma once

namespace pn {

// Marks, for as long as it lives, that the program is building a window: a window's Form_Load,
// or the start-up that builds the first one. The host's commands wait meanwhile: served inside one
// of the calls the build makes to the host, they would close or open windows under a window that
// is half built.
class InCostruzione
{
public:
    InCostruzione();
    ~InCostruzione();
    InCostruzione(const InCostruzione &) = delete;
    InCostruzione &operator=(const InCostruzione &) = delete;

    // True while a build runs.
    static bool Attiva();
};

} // namespace pn
