#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace pn {

struct Contesto;

// The personal setting "ArrotIvaEuro" (context `msArrotIvaEuro`) set to "S" rounds every VAT
// amount away from zero. Each routine that follows it has a form on a given context and one on
// the program's.

// The VAT of a taxable amount at a rate in percent, rounded to the currency's decimals:
// to the nearest with two or more decimals, away from zero with fewer or under "ArrotIvaEuro" "S".
Valuta ImpostaDaAliquota(const Contesto &ctx, Valuta imponibile, double aliquota, int16_t decimali);
Valuta ImpostaDaAliquota(Valuta imponibile, double aliquota, int16_t decimali);
// A percentage of an amount (the non-deductible share), rounded exactly as ImpostaDaAliquota.
Valuta CalcIndetraibile(const Contesto &ctx, Valuta importo, double percentuale, int16_t decimali);
Valuta CalcIndetraibile(Valuta importo, double percentuale, int16_t decimali);
Valuta CalcArrotIndetr(const Contesto &ctx, Valuta importo, double percentuale, int16_t decimali);
Valuta CalcArrotIndetr(Valuta importo, double percentuale, int16_t decimali);
// The taxable part of a gross amount; the VAT is the gross amount minus it. A negative amount
// splits as the mirror of the positive one, so a credit note mirrors its invoice.
Valuta ScorporaImponibile(const Contesto &ctx, Valuta lordo, double aliquota, int16_t decimali);
Valuta ScorporaImponibile(Valuta lordo, double aliquota, int16_t decimali);

// -1, 0 or 1 after rounding both amounts to the nearest 10^precisione (callers pass -8).
// A Null second amount compares 0 with an empty first value and 1 with anything else.
int16_t ConfrontaImporti(const QVariant &a, const QVariant &b, int precisione);
int16_t ConfrontaImporti(Valuta a, Valuta b, int precisione);

// "A" for "D" (any case), "D" for anything else.
QString InvertiSegno(const QString &segno);

} // namespace pn
