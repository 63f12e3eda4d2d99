/*
 * Converts amounts between a currency, euro and lire, going through euro. Amounts travel as exact
 * fractions and are rounded only when turned into `Valuta`, so chained conversions do not add up
 * rounding errors. For lire and euro the rate and operator passed in are replaced by the context's
 * or by 1.
 */
#include "common/ConversioneValuta.h"

#include "app/Contesto.h"
#include "platform/util/ValoreNumerico.h"

namespace pn {

namespace {

const Decimale Uno = Decimale::daIntero(1);

bool stessaMoneta(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An amount kept as an exact fraction until it is rounded, so that a lira amount can be
// derived from the euro amount before the euro amount is rounded.
struct Frazione
{
    Decimale num;
    Decimale den = Decimale::daIntero(1);

    Frazione per(const Decimale &d) const { return { num * d, den }; }
    // Grows the denominator instead of dividing, so no digits are lost here.
    Frazione diviso(const Decimale &d) const { return { num, den * d }; }
    Valuta valuta(bool arrotonda, int decimali) const
    {
        // Without `arrotonda` the amount is still rounded, to the decimals `Valuta` can hold.
        return Valuta::daDecimale(ArrotondaRapporto(
            num, den, ModoArrotonda::Vicino, Uno, arrotonda ? -decimali : -Valuta::Decimali));
    }
};

Decimale cambioDa(const QVariant &cambio, const Decimale &seVuoto)
{
    // The fallback serves only a value that is not a number; a zero rate passes through as zero.
    const auto c = NumeroDaValore(cambio);
    return c ? *c : seVuoto;
}

Frazione inEuro(const Frazione &importo, const QVariant &cambio, std::optional<QString> dato, QString moneta)
{
    // a missing operator is the company's; an empty one is an operator like any other and multiplies
    QString operatore = dato.value_or(gContesto().gsOperCambio);
    const Contesto &ctx = gContesto();
    if (moneta.isEmpty())
        moneta = ctx.gsMonetaDitta;
    QVariant tasso = cambio;
    if (stessaMoneta(moneta, ctx.gsCodLira)) {
        tasso = ctx.msCambioLiraEuro;
        operatore = ctx.gsOperCambio;
    } else if (stessaMoneta(moneta, ctx.gsCodEuro)) {
        tasso = 1;
        operatore = QStringLiteral("*");
    }
    // A missing rate counts as zero here: multiplying then gives zero, while dividing leaves the
    // amount unchanged.
    const Decimale r = cambioDa(tasso, Decimale {});
    if (operatore == QLatin1String("/"))
        return r.segno() == 0 ? importo : importo.diviso(r);
    return importo.per(r);
}

Frazione daEuro(const Frazione &importo, const QVariant &cambio, QString operatore, QString moneta)
{
    const Contesto &ctx = gContesto();
    if (moneta.isEmpty())
        moneta = ctx.gsMonetaDitta;
    QVariant tasso = cambio;
    if (stessaMoneta(moneta, ctx.gsCodLira)) {
        tasso = ctx.msCambioLiraEuro;
        operatore = ctx.gsOperCambio;
    } else if (stessaMoneta(moneta, ctx.gsCodEuro)) {
        tasso = 1;
        operatore = QStringLiteral("/");
    }
    // The operator describes the way towards euro, so it is applied in reverse: with rate 1936,27
    // and "/", 100 euro become 193627 lire, and `inEuro` divides them back to 100. A missing rate
    // counts as 1, unlike in `inEuro`.
    const Decimale r = cambioDa(tasso, Uno);
    if (operatore == QLatin1String("*"))
        return r.segno() == 0 ? importo : importo.diviso(r);
    return importo.per(r);
}

} // namespace

Valuta ConvertiInEuro(Valuta importo, const QVariant &cambio, const std::optional<QString> &operatore,
    const QString &moneta, bool arrotonda, std::optional<int> decimali)
{
    return inEuro({ importo.decimale() }, cambio, operatore, moneta)
        .valuta(arrotonda, decimali.value_or(gContesto().euro.numDec));
}

// Unless told otherwise, rounds to the lira's decimals, whatever currency `moneta` names.
Valuta ConvertiDaEuro(Valuta importo, const QVariant &cambio, const QString &operatore, const QString &moneta,
    bool arrotonda, std::optional<int> decimali)
{
    return daEuro({ importo.decimale() }, cambio, operatore, moneta)
        .valuta(arrotonda, decimali.value_or(gContesto().lire.numDec));
}

Valuta ConvertiValuta(Valuta importo, const QVariant &cambio, const QString &operatore, const QString &moneta,
    ImportiConvertiti &importi, bool arrLire, bool arrEuro, std::optional<int> decLire,
    std::optional<int> decEuro)
{
    const Contesto &ctx = gContesto();
    const QString m = moneta.isEmpty() ? ctx.gsMonetaDitta : moneta;
    const int dl = decLire.value_or(ctx.lire.numDec);
    const int de = decEuro.value_or(ctx.euro.numDec);
    const Frazione esatto { importo.decimale() };

    if (stessaMoneta(m, ctx.gsCodEuro)) {
        // The 1 is not used as the rate: for the lira code `daEuro` takes the context's own.
        importi.lire = daEuro(esatto, 1, ctx.gsOperCambio, ctx.gsCodLira).valuta(arrLire, dl);
        importi.euro = importo;
        importi.valuta = importi.euro;
    } else if (stessaMoneta(m, ctx.gsCodLira)) {
        importi.euro = inEuro(esatto, 1, ctx.gsOperCambio, ctx.gsCodLira).valuta(arrEuro, de);
        importi.lire = importo;
        importi.valuta = importi.lire;
    } else {
        const Frazione euro = inEuro(esatto, cambio, operatore, m);
        // Starts from the unrounded euro: 100 at 0,33333 with "*" is 33,333 euro, or 64542 lire at
        // 1936,27 without decimals; from the rounded 33,33 it would be 64536.
        importi.lire = daEuro(euro, 1, ctx.gsOperCambio, ctx.gsCodLira).valuta(arrLire, dl);
        importi.euro = euro.valuta(arrEuro, de);
        importi.valuta = importo;
    }
    // The result is in the company's currency; a company currency other than the lira gets the
    // euro amount.
    return stessaMoneta(ctx.gsMonetaDitta, ctx.gsCodLira) ? importi.lire : importi.euro;
}

} // namespace pn
