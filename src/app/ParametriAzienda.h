#pragma once

#include "contesto/ParametriHost.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace pn {

// Fills the process-wide context (gContesto) from the host, the company database and the ini:
// working date, company, currencies with their decimals and formats, colours, window state,
// personal options, the DAO handle and the date format. Traps nothing: an error of the host or
// of the database reaches the start-up.
void LeggiParAzienda();

} // namespace pn
