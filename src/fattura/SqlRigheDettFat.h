#pragma once

#include "common/ColonnePersonali.h"

#include <QString>
#include <QStringList>

namespace pn {

// The computed columns of the invoice editor's grid: the account joined by "-", and the line's
// amount under "Dare" or "Avere" by its side.
QStringList ColonneCalcolateDettFat();

// The invoice grid's own columns in order, for the statement of the lines (RichiestaSqlRighe):
// `BeneUsato` only under the margin scheme, `SoggRitAcc` only when the working table has it.
QStringList ColonneFisseDettFat(bool pbBeneUsato, bool pbSoggRitAcc);

// What an operator's personal column list of the invoice grid may name: the working table's
// columns (a list saved against the lines table is read against the working one), the joined chart
// of accounts and header, and the computed columns. Anything else is left out of the statement.
RegoleColonne RegoleColonneDettFat(const QString &righe, const QString &righeApp, const QString &testata);

} // namespace pn
