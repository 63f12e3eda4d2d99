#pragma once

#include "platform/util/Decimale.h"

#include <QVariant>
#include <optional>

namespace pn {

// The number a value stands for: an amount, a double, an integer, a flag (True is -1) or Italian
// number text. Nothing for Null, an invalid value or blank text; error 13 for anything else.
std::optional<Decimale> NumeroDaValore(const QVariant &valore);

// An Italian number text ("1.234,56", "-0,5", "1234.5") as a plain decimal; nothing when it is not one.
std::optional<Decimale> NumeroDaTestoItaliano(QStringView testo);

// The number with exactly `decimali` decimals (rounded to the nearest, halves away from zero),
// Italian separators, thousands grouped when asked.
QString TestoItaliano(const Decimale &numero, int decimali, bool migliaia);

} // namespace pn
