#pragma once

#include "platform/db/Catalogo.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace pn {

// The text of a field and the value of its column, in both directions, for a column of the
// catalogue: what the page-command component shows in a box and what it writes from it.

// The value that a box's text stands for: Null for blank text; text as typed; numbers in
// Italian form ("1.234,56", "-0,5"), whole for integer columns and within their range; dates as
// the utility object reads them ("31/12/2026", "311226", ISO). Nothing when the text is not a
// value of the column's kind.
// Amounts out of their range (Valuta::TestoLimiti) are no value.
std::optional<QVariant> ValoreDaTesto(const QString &testo, TipoCampo tipo);

// Why an amount's text is refused by a field of that registered length (ValoreDaTesto, then
// EntroLunghezza), to follow "Valore non valido nel campo …": ": non è un importo", ": al
// massimo 2 decimali", ": l'importo è fuori dai limiti ammessi (±99.999.999.999,9999)". Empty when nothing
// more is to be said.
QString MotivoRifiuto(const QString &testo, TipoCampo tipo, double lunghezza = 0);

// The text that shows a value. Numbers follow `formato` when one is given (the utility object's
// number formats: "0", "#", "#,###.^^^^^^"), else they are written plainly with a decimal comma;
// dates are "dd/mm/yyyy", the empty date and Null are blank. `perModifica` gives the form for
// typing over: numbers without thousands separators.
QString TestoDaValore(
    const QVariant &valore, TipoCampo tipo, const QString &formato, bool perModifica = false);

// Whether a value fits the registered length of its field. For text the length is the most
// characters; for numbers the whole part of its absolute value is the most digits before the
// decimal comma and its first decimal digit the most decimals ("-14.6": 14 and 6). A length of 0
// sets no limit.
bool EntroLunghezza(const QVariant &valore, TipoCampo tipo, double lunghezza);

// True for the kinds of column that hold numbers.
bool TipoNumerico(TipoCampo tipo);

} // namespace pn
