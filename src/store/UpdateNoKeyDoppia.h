#pragma once

#include <QString>
#include <cstdint>

namespace pn {

class GestRecDat;

// Writes the pending new row of the recordset `psRecDat` (added and filled by the caller, its
// counter column `psCampo` included) in place of AggiornaRec. When the database refuses it with a
// duplicate key (3022, or 3146 through ODBC) the counter goes up by one and the write is tried
// again: the numbers tried are N, N + 1, … N + 10, then the duplicate key is raised. Any other
// error is raised at once. Raised errors carry their own number and description and the source
// "UpdateNoKeyDoppia"; an error while the counter is read again or rewritten during a retry passes
// unchanged. plNumero receives the number written (after a failure, the last one tried).
// Inside a transaction each try runs under its own savepoint, so a retry works on the server.
void UpdateNoKeyDoppia(
    GestRecDat &pgRecDat, const QString &psRecDat, const QString &psCampo, int32_t &plNumero);

// The same for a row numbered within its year (`Anno`): the write itself draws the next number
// of the year into `psCampo` (GestRecDat::AggiungiRecNumerato) and draws again while a row with
// the same key comes first, up to the same number of tries; the number written.
int32_t AggiungiNumeroSeguente(GestRecDat &pgRecDat, const QString &psRecDat, const QString &psCampo);

} // namespace pn
