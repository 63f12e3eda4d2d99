#pragma once

#include <QString>
#include <cstdint>

namespace pn {

class DbConn;

// Reads a currency's row of `Monete` on the company connection (or on `conn`/`chiave` when
// given). A code missing from the table is no error: decimals 2, operator "/", flag "N".
// `numDecGest` and `numDec`, when given, receive the unit-price and amount decimals. The result
// is the amount decimals, or the unit-price decimals when only `numDecGest` is given.
int32_t LeggiMoneta(const QString &psMoneta, int32_t *pvNumDecGest, int32_t *pvNumDec, QString &psOperatore,
    QString &psCee, DbConn *conn = nullptr, const QString &chiave = {});

} // namespace pn
