#pragma once

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;

// Reads a currency's row of `Monete` on the context's company connection (the program's, in the
// form without context). A code missing from the table is no error: decimals 2, operator "/", flag "N".
// `numDecGest` and `numDec`, when given, receive the unit-price and amount decimals. The result
// is the amount decimals, or the unit-price decimals when only `numDecGest` is given.
int32_t LeggiMoneta(const Contesto &ctx, const QString &psMoneta, int32_t *pvNumDecGest, int32_t *pvNumDec,
    QString &psOperatore, QString &psCee);
int32_t LeggiMoneta(
    const QString &psMoneta, int32_t *pvNumDecGest, int32_t *pvNumDec, QString &psOperatore, QString &psCee);

} // namespace pn
