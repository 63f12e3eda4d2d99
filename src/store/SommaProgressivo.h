#pragma once

#include <QString>

namespace pn {

// A progressive column plus a delta, computed by the database in whole ten-thousandths and
// rounded half away from zero to `decimali`, as the utility object's mode "A" does; the same on
// both engines (a REAL on the file, a NUMERIC on the server). `colonna` is a column or an
// expression of the same kind (a Null counts as 0); `delta` is an SQL integer expression in
// ten-thousandths (a literal or a placeholder).
QString EsprSommaProgressivo(const QString &colonna, const QString &delta, int decimali);

// How many times EsprSommaProgressivo names its column and its delta (once each today; the
// callers bind its delta this many times, column first).
int UsiSommaProgressivo(int decimali);

} // namespace pn
