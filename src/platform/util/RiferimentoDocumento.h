#pragma once

#include <QString>

namespace pn {

// Which comes first where a window shows a protocol or a document: its series ("A/123") or its
// number ("123/A").
enum class OrdineRiferimento {
    SeriePrima,
    NumeroPrima,
};

// A protocol or a document as the windows show it: the number with its series joined by "/" (a
// series that is blank or "." is none), then, when a date is given, five blanks and the date.
QString TestoRiferimento(const QString &serie, const QString &numero, const QString &data = {},
    OrdineRiferimento ordine = OrdineRiferimento::SeriePrima);

} // namespace pn
