#pragma once

#include <QString>

namespace pn {

struct Contesto;
struct RigaAggIva;
struct StatoRigaIva;

// The three further moves of one VAT row, after its own progressive row, in this order:
// - a causal of type "CV" (and not "FattDett") puts the deductible taxable into `IncassiDaVent` of
//   the periodic row (VAT year, book's activity, registration period), adding the row when missing;
// - a VAT code with a special ventilation code puts the row's ventilation amount into
//   `BaseVentilaz` of that code's progressive row (same year, register, prefix and period);
// - a purchase (`TipoReg` "A") of an activity with a plafond, on a code that counts against it,
//   puts the deductible taxable into `PlafondUtil` of the plafond's period row, else of its year
//   row (`Periodo` 0), else nowhere; never in a simulation. With `plafPeriodoDa` "D" the plafond's
//   year and period are those of the document date.
// Amounts are added in a "+" run and taken out under any other sign; a simulation writes the
// twin tables. Runs inside the run's unit of work; errors are raised.
void VentilazioneEPlafond(const Contesto &ctx, const RigaAggIva &riga, const StatoRigaIva &stato,
    const QString &segno, bool simulazione, const QString &plafPeriodoDa);

} // namespace pn
