/*
 * Computes VAT from a taxable amount and splits a gross amount into its taxable part, leaving the
 * rounding to the final ratio. The file-local helpers hold the two formulas, and the setting read
 * from the context chooses the rounding mode. ScorporaImponibile checks its own nearest result by
 * computing the VAT with ImpostaDaAliquota and comparing the total through ConfrontaImporti. The
 * forms without a context pass the program's and add nothing else.
 */
#include "regole/ArrotondamentoIva.h"

#include "contesto/Contesto.h"
#include "platform/util/ValoreNumerico.h"

namespace pn {

namespace {

const Decimale Uno = Decimale::daIntero(1);
const Decimale Cento = Decimale::daIntero(100);

bool arrotIvaSempreInEccesso(const Contesto &ctx)
{
    return ctx.msArrotIvaEuro.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Nearest with two or more decimals, unless the setting asks otherwise; else away from zero,
// by the sign of the amount (zero counts as positive).
ModoArrotonda modoImposta(const Contesto &ctx, Valuta importo, int16_t decimali)
{
    // With two decimals, 10,01 at 22% is 2,2022: 2,20 to the nearest, 2,21 under the setting, and
    // -2,21 for -10,01.
    if (!arrotIvaSempreInEccesso(ctx) && decimali >= 2)
        return ModoArrotonda::Vicino;
    return importo.segno() < 0 ? ModoArrotonda::Giu : ModoArrotonda::Su;
}

Valuta percentuale(const Contesto &ctx, Valuta importo, double percentuale, int16_t decimali)
{
    return Valuta::daDecimale(ArrotondaRapporto(importo.decimale() * Decimale::daDouble(percentuale), Cento,
        modoImposta(ctx, importo, decimali), Uno, -decimali));
}

Valuta scorporo(Valuta lordo, const Decimale &aliquota, ModoArrotonda modo, int16_t decimali)
{
    // 122,00 at 22% is 12200 / 122 = 100,00. Numerator and denominator stay apart until
    // ArrotondaRapporto, so the quotient is rounded once.
    return Valuta::daDecimale(
        ArrotondaRapporto(lordo.decimale() * Cento, Cento + aliquota, modo, Uno, -decimali));
}

} // namespace

Valuta ImpostaDaAliquota(const Contesto &ctx, Valuta imponibile, double aliquota, int16_t decimali)
{
    return percentuale(ctx, imponibile, aliquota, decimali);
}

Valuta CalcIndetraibile(const Contesto &ctx, Valuta importo, double perc, int16_t decimali)
{
    return percentuale(ctx, importo, perc, decimali);
}

Valuta CalcArrotIndetr(const Contesto &ctx, Valuta importo, double perc, int16_t decimali)
{
    return CalcIndetraibile(ctx, importo, perc, decimali);
}

Valuta ScorporaImponibile(const Contesto &ctx, Valuta lordo, double aliquota, int16_t decimali)
{
    // The gross amount comes back untouched, not even rounded to `decimali`.
    if (aliquota == 0)
        return lordo;
    // Worked on the absolute value: taken as it stands, -122,08 at 22% would split into
    // -100,07 and -22,01, whose VAT is not 22% of its taxable amount.
    if (lordo.segno() < 0)
        return -ScorporaImponibile(ctx, -lordo, aliquota, decimali);

    const Decimale al = Decimale::daDouble(aliquota);
    // VAT rounded up needs a taxable part cut down: 10,00 at 22% splits into 8,19 and 1,81, while
    // 8,20 would also carry 1,81 and total 10,01.
    if (arrotIvaSempreInEccesso(ctx) || decimali < 2)
        return scorporo(lordo, al, ModoArrotonda::Tronca, decimali);

    const Valuta imponibile = scorporo(lordo, al, ModoArrotonda::Vicino, decimali);
    const Valuta imposta = ImpostaDaAliquota(ctx, imponibile, aliquota, decimali);
    // Two nearest roundings can overshoot: 12,28 at 22% gives 10,07 and 2,22, which make 12,29, so
    // the taxable part drops to 10,06. Precision -8 is finer than the four decimals of an amount,
    // so the smallest excess counts.
    if (ConfrontaImporti(imponibile + imposta, lordo, -8) == 1)
        return scorporo(lordo, al, ModoArrotonda::Tronca, decimali);
    return imponibile;
}

Valuta ImpostaDaAliquota(Valuta imponibile, double aliquota, int16_t decimali)
{
    return ImpostaDaAliquota(gContesto(), imponibile, aliquota, decimali);
}

Valuta CalcIndetraibile(Valuta importo, double perc, int16_t decimali)
{
    return CalcIndetraibile(gContesto(), importo, perc, decimali);
}

Valuta CalcArrotIndetr(Valuta importo, double perc, int16_t decimali)
{
    return CalcArrotIndetr(gContesto(), importo, perc, decimali);
}

Valuta ScorporaImponibile(Valuta lordo, double aliquota, int16_t decimali)
{
    return ScorporaImponibile(gContesto(), lordo, aliquota, decimali);
}

int16_t ConfrontaImporti(const QVariant &a, const QVariant &b, int precisione)
{
    // Only emptiness is tested here, so a first amount of 0 against Null gives 1.
    if (!b.isValid() || b.isNull())
        return (!a.isValid() || a.isNull() || a.toString().isEmpty()) ? 0 : 1;
    const auto x = NumeroDaValore(a);
    const auto y = NumeroDaValore(b);
    // A side that yields no number counts as zero.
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
    return segno.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ? QStringLiteral("A")
                                                                       : QStringLiteral("D");
}

} // namespace pn
