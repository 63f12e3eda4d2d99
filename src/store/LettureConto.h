#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// The kind of an account of the chart of accounts ("1", "2", "3"), or the empty text when the
// account does not exist.
QString LeggiTipoConto(
    const Contesto &ctx, const QString &psGruppo, const QString &psMastro, const QString &psConto);
QString LeggiTipoConto(const QString &psGruppo, const QString &psMastro, const QString &psConto);

// The kind of accounts a lookup on an account field lists, from the field's kind setting ("3",
// "-2", "g0", "xg2" …), the text typed in the field (a leading g, c or f picks general, customer
// or supplier accounts) and the key that opens the list (113 is F2). `pvTipo` receives "1", "2",
// "3" or "0" (every kind).
void DecodTipoConto(const QString &psTipoConto, const QString &psTesto, int16_t piKeyCode, QVariant &pvTipo);

// The balance of an account in a year: opening balance plus debit minus credit over its
// progressives of that year (every kind it was posted under, Null amounts as 0); nothing when the
// account has no progressive in the year. A failing query raises its error.
std::optional<Valuta> SaldoConto(const Contesto &ctx, int16_t piAnno, const QString &psCodConto);

// "IT" for an empty or blank nation, else the nation as given.
QString NazioneDefault(const QString &psNazione);

} // namespace pn
