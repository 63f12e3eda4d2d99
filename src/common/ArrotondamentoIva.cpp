/*
 * Computes VAT amounts, rounded under the rule of the context's setting, and compares amounts as
 * decimals. Tax and non-deductible shares go through one percentage helper, while splitting a
 * gross amount divides first and then checks the result by computing the tax back.
 */
#include "common/ArrotondamentoIva.h"

#include "app/Contesto.h"
#include "platform/util/ValoreNumerico.h"

namespace pn {

namespace {

const Decimale Uno = Decimale::daIntero(1);
const Decimale Cento = Decimale::daIntero(100);

bool arrotIvaSempreInEccesso()
{
    // Read from the global context at each call, so a changed setting takes effect at once.
    return gContesto().msArrotIvaEuro.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Nearest with two or more decimals, unless the setting asks otherwise; else away from zero,
// by the sign of the amount (zero counts as positive).
ModoArrotonda modoImposta(Valuta importo, int16_t decimali)
{
    if (!arrotIvaSempreInEccesso() && decimali >= 2)
        return ModoArrotonda::Vicino;
    return importo.segno() < 0 ? ModoArrotonda::Giu : ModoArrotonda::Su;
}

Valuta percentuale(Valuta importo, double percentuale, int16_t decimali)
{
    // Multiplies first and leaves the division by 100 to the rounding call, so the result is
    // rounded once only.
    return Valuta::daDecimale(ArrotondaRapporto(importo.decimale() * Decimale::daDouble(percentuale), Cento,
        modoImposta(importo, decimali), Uno, -decimali));
}

Valuta scorporo(Valuta lordo, const Decimale &aliquota, ModoArrotonda modo, int16_t decimali)
{
    return Valuta::daDecimale(
        ArrotondaRapporto(lordo.decimale() * Cento, Cento + aliquota, modo, Uno, -decimali));
}

} // namespace

Valuta ImpostaDaAliquota(Valuta imponibile, double aliquota, int16_t decimali)
{
    return percentuale(imponibile, aliquota, decimali);
}

Valuta CalcIndetraibile(Valuta importo, double perc, int16_t decimali)
{
    return percentuale(importo, perc, decimali);
}

Valuta CalcArrotIndetr(Valuta importo, double perc, int16_t decimali)
{
    return CalcIndetraibile(importo, perc, decimali);
}

Valuta ScorporaImponibile(Valuta lordo, double aliquota, int16_t decimali)
{
    // At rate zero the gross amount comes back as it is, without rounding to `decimali`.
    if (aliquota == 0)
        return lordo;
    // Worked on the absolute value: taken as it stands, -122,08 at 22% would split into
    // -100,07 and -22,01, whose VAT is not 22% of its taxable amount.
    if (lordo.segno() < 0)
        return -ScorporaImponibile(-lordo, aliquota, decimali);

    const Decimale al = Decimale::daDouble(aliquota);
    if (arrotIvaSempreInEccesso() || decimali < 2)
        return scorporo(lordo, al, ModoArrotonda::Tronca, decimali);

    // Nearest rounding can make the parts exceed the gross: 122,08 at 22% gives 100,07, whose tax
    // is 22,02, together 122,09. The truncated 100,06 is returned then.
    const Valuta imponibile = scorporo(lordo, al, ModoArrotonda::Vicino, decimali);
    const Valuta imposta = ImpostaDaAliquota(imponibile, aliquota, decimali);
    if (ConfrontaImporti(imponibile + imposta, lordo, -8) == 1)
        return scorporo(lordo, al, ModoArrotonda::Tronca, decimali);
    return imponibile;
}

int16_t ConfrontaImporti(const QVariant &a, const QVariant &b, int precisione)
{
    // With a null `b` only a null or empty `a` counts as equal; a zero `a` gives 1. The reverse
    // differs: a null `a` against a real `b` is compared as zero.
    if (!b.isValid() || b.isNull())
        return (!a.isValid() || a.isNull() || a.toString().isEmpty()) ? 0 : 1;
    const auto x = NumeroDaValore(a);
    const auto y = NumeroDaValore(b);
    const int c = confronta(ArrotondaDecimale(x ? *x : Decimale {}, ModoArrotonda::Vicino, Uno, precisione),
        ArrotondaDecimale(y ? *y : Decimale {}, ModoArrotonda::Vicino, Uno, precisione));
    return static_cast<int16_t>(c);
}

int16_t ConfrontaImporti(Valuta a, Valuta b, int precisione)
{
    return ConfrontaImporti(QVariant::fromValue(a), QVariant::fromValue(b), precisione);
}

QString InvertiSegno(const QString &segno)
{
    // Anything but "D", an empty sign included, becomes "D".
    return segno.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ? QStringLiteral("A")
                                                                       : QStringLiteral("D");
}

} // namespace pn
