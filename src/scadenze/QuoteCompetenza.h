#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// The accrual shares of a line: how its amount falls into the years before the fiscal year, the
// fiscal year itself and the years after it, over an accrual period counted in days ("G") or in
// calendar months (any other kind, every month touched counted in full).


// First and last day of a fiscal year.
struct Esercizio
{
    QDate inizio, fine;
};

// The fiscal year `anno`: the current one ("CoGe.AnnoCorr", from "CoGe.DataInizCont" to
// "CoGe.DataFineCont") moved by whole years, so that a year that does not begin on 1 January keeps
// its real bounds. A missing or unreadable parameter raises error 13.
Esercizio EsercizioDellAnno(const Contesto &ctx, int16_t anno);

// The three shares. A share of the years before or after that does not arise is empty.
struct QuoteCompetenza
{
    std::optional<Valuta> precedenti;
    Valuta corrente;
    std::optional<Valuta> successivi;
};

// Splits `importo` over the period from `da` to `a`: each outer share is the amount divided by
// the units of the period, times its own units, rounded to the nearest at `decimali`; the fiscal
// year takes the rest, so the three always add up to the amount.
QuoteCompetenza CalcolaQuote(
    const QString &tipo, const QDate &da, const QDate &a, Valuta importo, const Esercizio &es, int decimali);

} // namespace pn
