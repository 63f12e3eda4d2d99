#pragma once

#include <QtGlobal>

namespace pn {

// True while the process of this machine with that identifier runs; false for one that ended
// (also when its parent has not collected it yet) or for an identifier not above 0. A process of
// another user that cannot be signalled still counts as running.
bool ProcessoAttivo(qint64 pid);

} // namespace pn
