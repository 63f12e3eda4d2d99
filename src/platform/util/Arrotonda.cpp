/*
 * Rounds a double or an amount to a step in decimal arithmetic, then converts the result back to
 * the type it came in.
 */
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// A letter that ModoDaLettera does not know raises an error, so rounding does not fall back on a
// default mode.
ModoArrotonda modoValido(QStringView lettera)
{
    const auto modo = ModoDaLettera(lettera);
    if (!modo)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Modo di arrotondamento non previsto: \"%1\"").arg(lettera.toString()));
    return *modo;
}

} // namespace

double Utilita::Arrotonda(double valore, QStringView modo, double passo, int potenza) const
{
    return ArrotondaDecimale(Decimale::daDouble(valore), modoValido(modo), Decimale::daDouble(passo), potenza)
        .toDouble();
}

Valuta Utilita::Arrotonda(Valuta valore, QStringView modo, double passo, int potenza) const
{
    return Valuta::daDecimale(
        ArrotondaDecimale(valore.decimale(), modoValido(modo), Decimale::daDouble(passo), potenza));
}

} // namespace pn
