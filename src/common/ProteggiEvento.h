#pragma once

#include <QString>
#include <functional>

namespace pn {

// Runs the work of a Qt slot, timer or event handler. An error it raises is shown in the common
// message window (with `psMsgAggPri` in front) instead of escaping into Qt's event loop, where it
// would end the program. True when the work ended without an error.
bool ProteggiEvento(const std::function<void()> &lavoro, const QString &psMsgAggPri = {});

} // namespace pn
