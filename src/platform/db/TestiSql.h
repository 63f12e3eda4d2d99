#pragma once

#include <QString>

namespace pn {

class Dialetto;

// Pieces of a SELECT list that show a column as text for the operator, empty when Null, on both
// engines: the lists and grids join them into their composed columns.
QString SqlTestoNonNullo(const QString &colonna);
QString SqlNumeroTesto(const QString &colonna);
QString SqlDataTesto(const Dialetto &dialetto, const QString &colonna);

} // namespace pn
