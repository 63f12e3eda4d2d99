#pragma once

#include <QString>
#include <cstdint>

namespace pn {

// The query of the due-date window's grid (without its order): the due dates of one entry of the
// table `tabella`, by the year and the number of the entry (negative for the working copy of a new
// entry), with their payment kind's description and a mark for those in use elsewhere.
QString QueryScadenze(const QString &tabella, int16_t annoReg, int32_t numReg);

} // namespace pn
