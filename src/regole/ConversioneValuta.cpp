/*
 * Converts amounts between lire, euro and other currencies, holding each value as a numerator and
 * a denominator until one final rounding. cambioVersoEuro chooses the rate and operator, inEuro
 * and daEuro apply them in opposite directions, and Frazione::valuta rounds the outcome for the
 * public routines. ConvertiValuta fills the three amounts of an entry together. The context
 * supplies the lira rate, the currency codes, the default operator and the default decimals.
 */
#include "regole/ConversioneValuta.h"

#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/ValoreNumerico.h"

namespace pn {

namespace {

const Decimale Uno = Decimale::daIntero(1);

// An amount kept as an exact fraction until it is rounded, so that a lira amount can be
// derived from the euro amount before the euro amount is rounded.
struct Frazione
{
    Decimale num;
    Decimale den = Decimale::daIntero(1);

    Frazione per(const Decimale &d) const { return { num * d, den }; }
    // Dividing only multiplies the denominator, so a rate such as 3 leaves no endless decimals to
    // cut before valuta() rounds.
    Frazione diviso(const Decimale &d) const { return { num, den * d }; }
    Valuta valuta(bool arrotonda, int decimali) const
    {
        // Without `arrotonda` the result is still rounded to four decimals, since an amount holds
        // no more.
        return Valuta::daDecimale(ArrotondaRapporto(
            num, den, ModoArrotonda::Vicino, Uno, arrotonda ? -decimali : -Valuta::Decimali));
    }
};

// The rate and operator that take a currency into euro. The lira and the euro use the company's
// fixed values; any other currency needs a rate other than zero and the operator "/" or "*": an
// empty rate or another operator would silently leave the amount unconverted or multiply it both
// ways, so they are refused naming the currency. An empty lira rate counts as `seVuoto`.
struct Cambio
{
    Decimale tasso;
    QString operatore;
};

Cambio cambioVersoEuro(const Contesto &ctx, const QVariant &cambio, const std::optional<QString> &operatore,
    const QString &moneta, const Decimale &seVuoto)
{
    // A rate of 1 leaves the amount as it is in both directions; the rate and operator given by
    // the caller are ignored.
    if (UgualeTesto(moneta, ctx.gsCodEuro))
        return { Uno, QStringLiteral("*") };
    if (UgualeTesto(moneta, ctx.gsCodLira)) {
        // The lira ignores the caller's rate and operator too, which is why ConvertiValuta can
        // pass a plain 1 as its rate.
        const auto r = NumeroDaValore(ctx.msCambioLiraEuro);
        return { r ? *r : seVuoto, ctx.gsOperCambio };
    }
    // Only a missing operator falls back to the company's; one that is present but empty is
    // refused below.
    const QString op = operatore.value_or(ctx.gsOperCambio);
    if (op != QLatin1String("/") && op != QLatin1String("*"))
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Operatore di cambio \"%1\" non valido per la valuta %2").arg(op, moneta));
    const auto r = NumeroDaValore(cambio);
    if (!r || r->segno() == 0)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Cambio mancante o nullo per la valuta %1").arg(moneta));
    return { *r, op };
}

QString monetaOGestione(const Contesto &ctx, const QString &moneta)
{
    return moneta.isEmpty() ? ctx.gsMonetaDitta : moneta;
}

Frazione inEuro(const Contesto &ctx, const Frazione &importo, const QVariant &cambio,
    const std::optional<QString> &operatore, const QString &moneta)
{
    // An empty lira rate is read as zero here, and the "/" branch then returns the amount
    // unconverted instead of dividing by zero.
    const Cambio c = cambioVersoEuro(ctx, cambio, operatore, monetaOGestione(ctx, moneta), Decimale {});
    // With "/" and a rate of 1936,27, 193627 lire become 100 euro.
    if (c.operatore == QLatin1String("/"))
        return c.tasso.segno() == 0 ? importo : importo.diviso(c.tasso);
    return importo.per(c.tasso);
}

Frazione daEuro(const Contesto &ctx, const Frazione &importo, const QVariant &cambio,
    const std::optional<QString> &operatore, const QString &moneta)
{
    // An empty lira rate is read as 1 in this direction, so the amount stays the same under either
    // operator.
    const Cambio c = cambioVersoEuro(ctx, cambio, operatore, monetaOGestione(ctx, moneta), Uno);
    // The operator describes the way into euro, so it is applied in reverse: a "*" rate divides
    // here, and with "/" at 1936,27, 100 euro become 193627 lire.
    if (c.operatore == QLatin1String("*"))
        return c.tasso.segno() == 0 ? importo : importo.diviso(c.tasso);
    return importo.per(c.tasso);
}

} // namespace

Valuta ConvertiInEuro(const Contesto &ctx, Valuta importo, const QVariant &cambio,
    const std::optional<QString> &operatore, const QString &moneta, bool arrotonda,
    std::optional<int> decimali)
{
    return inEuro(ctx, { importo.decimale() }, cambio, operatore, moneta)
        .valuta(arrotonda, decimali.value_or(ctx.euro.numDec));
}

Valuta ConvertiInEuro(Valuta importo, const QVariant &cambio, const std::optional<QString> &operatore,
    const QString &moneta, bool arrotonda, std::optional<int> decimali)
{
    return ConvertiInEuro(gContesto(), importo, cambio, operatore, moneta, arrotonda, decimali);
}

Valuta ConvertiDaEuro(const Contesto &ctx, Valuta importo, const QVariant &cambio,
    const std::optional<QString> &operatore, const QString &moneta, bool arrotonda,
    std::optional<int> decimali)
{
    // The default decimals are the lira's whatever `moneta` is, so a currency with other decimals
    // relies on `decimali`.
    return daEuro(ctx, { importo.decimale() }, cambio, operatore, moneta)
        .valuta(arrotonda, decimali.value_or(ctx.lire.numDec));
}

Valuta ConvertiDaEuro(Valuta importo, const QVariant &cambio, const std::optional<QString> &operatore,
    const QString &moneta, bool arrotonda, std::optional<int> decimali)
{
    return ConvertiDaEuro(gContesto(), importo, cambio, operatore, moneta, arrotonda, decimali);
}

Valuta ConvertiValuta(Valuta importo, const QVariant &cambio, const QString &operatore, const QString &moneta,
    ImportiConvertiti &importi, bool arrLire, bool arrEuro, std::optional<int> decLire,
    std::optional<int> decEuro)
{
    return ConvertiValuta(
        gContesto(), importo, cambio, operatore, moneta, importi, arrLire, arrEuro, decLire, decEuro);
}

Valuta ConvertiValuta(const Contesto &ctx, Valuta importo, const QVariant &cambio, const QString &operatore,
    const QString &moneta, ImportiConvertiti &importi, bool arrLire, bool arrEuro, std::optional<int> decLire,
    std::optional<int> decEuro)
{
    const QString m = moneta.isEmpty() ? ctx.gsMonetaDitta : moneta;
    const int dl = decLire.value_or(ctx.lire.numDec);
    const int de = decEuro.value_or(ctx.euro.numDec);
    const Frazione esatto { importo.decimale() };

    if (UgualeTesto(m, ctx.gsCodEuro)) {
        importi.lire = daEuro(ctx, esatto, 1, ctx.gsOperCambio, ctx.gsCodLira).valuta(arrLire, dl);
        importi.euro = importo;
        importi.valuta = importi.euro;
    } else if (UgualeTesto(m, ctx.gsCodLira)) {
        importi.euro = inEuro(ctx, esatto, 1, ctx.gsOperCambio, ctx.gsCodLira).valuta(arrEuro, de);
        importi.lire = importo;
        importi.valuta = importi.lire;
    } else {
        // A refused rate or operator raises here, before any field of `importi` is written.
        const Frazione euro = inEuro(ctx, esatto, cambio, operatore, m);
        // Derived from the unrounded fraction: 100 at a rate of 3 with "/" is 33,333... euro,
        // which at 1936,27 makes 64542 lire, while starting from 33,33 would give 64536.
        importi.lire = daEuro(ctx, euro, 1, ctx.gsOperCambio, ctx.gsCodLira).valuta(arrLire, dl);
        importi.euro = euro.valuta(arrEuro, de);
        importi.valuta = importo;
    }
    return UgualeTesto(ctx.gsMonetaDitta, ctx.gsCodLira) ? importi.lire : importi.euro;
}

} // namespace pn
