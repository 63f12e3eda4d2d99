#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace pn {

struct Contesto;

// An entry amount in lire, in euro and in the entry's own currency.
struct ImportiConvertiti
{
    Valuta lire;
    Valuta euro;
    Valuta valuta;
};

// The amount of an entry in its currency (`moneta`, rate `cambio`, exchange operator `operatore`)
// as lire and euro by the company's rules: the lira and the euro through the company's fixed
// rate, any other currency into euro by its own rate, and its lira amount from the exact euro
// amount. Converted amounts are rounded to the nearest at their currency's decimals (the
// context's, unless given); an amount that is already in its currency is left as it is.
// Returns the amount in the management currency (lire for a company that keeps lire, else euro).
// Each routine has a form on a given context and one on the program's.
Valuta ConvertiValuta(const Contesto &ctx, Valuta importo, const QVariant &cambio, const QString &operatore,
    const QString &moneta, ImportiConvertiti &importi, bool arrLire = true, bool arrEuro = true,
    std::optional<int> decLire = {}, std::optional<int> decEuro = {});
Valuta ConvertiValuta(Valuta importo, const QVariant &cambio, const QString &operatore, const QString &moneta,
    ImportiConvertiti &importi, bool arrLire = true, bool arrEuro = true, std::optional<int> decLire = {},
    std::optional<int> decEuro = {});

// An amount in `moneta` (the company's currency when empty) as euro: "/" divides by the rate,
// "*" multiplies, a missing operator is the company's. The lira and the euro convert at the
// company's fixed values; another currency with an empty or zero rate, or an operator other
// than "/" and "*", raises error 5 naming the currency.
Valuta ConvertiInEuro(const Contesto &ctx, Valuta importo, const QVariant &cambio,
    const std::optional<QString> &operatore, const QString &moneta, bool arrotonda,
    std::optional<int> decimali = {});
Valuta ConvertiInEuro(Valuta importo, const QVariant &cambio, const std::optional<QString> &operatore,
    const QString &moneta, bool arrotonda, std::optional<int> decimali = {});
// A euro amount as `moneta`, the inverse of ConvertiInEuro, with the same refusals.
Valuta ConvertiDaEuro(const Contesto &ctx, Valuta importo, const QVariant &cambio,
    const std::optional<QString> &operatore, const QString &moneta, bool arrotonda,
    std::optional<int> decimali = {});
Valuta ConvertiDaEuro(Valuta importo, const QVariant &cambio, const std::optional<QString> &operatore,
    const QString &moneta, bool arrotonda, std::optional<int> decimali = {});

} // namespace pn
