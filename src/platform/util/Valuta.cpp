/*
 * Implements an amount held as a 64-bit count of ten-thousandths, so sums are integer arithmetic.
 * Products by a double and quotients go through Decimale and return by daDecimale, which rounds to
 * four decimals. Arithmetic checks only that the count fits the type; the amounts' narrower range
 * is tested on typed text and in ControllaLimitiImporto, so an intermediate result may exceed it.
 */
#include "platform/util/Valuta.h"

#include "platform/util/ErroreVb.h"
#include "platform/util/ValoreNumerico.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace pn {

namespace {

// Past what the type holds, far beyond the amounts' range.
[[noreturn]] void overflow()
{
    throw ErroreVb(
        errori::Overflow, QStringLiteral("Importo fuori dai limiti ammessi (%1)").arg(Valuta::TestoLimiti()));
}

const Decimale UnoPasso = Decimale::daIntero(1);

} // namespace

Valuta Valuta::daDecimale(const Decimale &valore)
{
    const Decimale r = ArrotondaDecimale(valore, ModoArrotonda::Vicino, UnoPasso, -Decimali);
    // r is a multiple of 10^-4: express it in ten-thousandths
    __int128 n = r.mantissa;
    // Scales up to exponent -4: 12 with exponent 0 is multiplied four times into 120000. It relies
    // on the rounding above to leave no lower exponent.
    for (int e = r.esponente; e > -Decimali; --e)
        if (__builtin_mul_overflow(n, static_cast<__int128>(10), &n))
            overflow();
    // Fitting 128 bits is not enough: the cast below would change a count beyond int64_t.
    if (n > std::numeric_limits<int64_t>::max() || n < std::numeric_limits<int64_t>::min())
        overflow();
    return daDecimillesimi(static_cast<int64_t>(n));
}

Valuta Valuta::daDouble(double valore)
{
    return daDecimale(Decimale::daDouble(valore));
}

std::optional<Valuta> Valuta::daTesto(QStringView testo)
{
    const auto d = NumeroDaTestoItaliano(testo);
    if (!d)
        return std::nullopt;
    // Text that is no number gives nothing, but a number too large for the type raises Overflow.
    return daDecimale(*d);
}

std::optional<Valuta> Valuta::daTestoDigitato(QStringView testo, int decimali, QString *motivo)
{
    const auto rifiuta = [motivo](const QString &perche) -> std::optional<Valuta> {
        if (motivo)
            *motivo = perche;
        return std::nullopt;
    };
    if (motivo)
        motivo->clear();
    // Blank text is turned down with the reason left empty, which tells it from a wrong amount.
    if (testo.trimmed().isEmpty())
        return std::nullopt;
    const auto d = NumeroDaTestoItaliano(testo);
    if (!d)
        return rifiuta(QStringLiteral("non è un importo"));
    // Decimals as typed, trailing zeros aside: "12,50" has one, "12,345678" six.
    QString piano = d->assoluto().testo();
    const qsizetype punto = piano.indexOf(u'.');
    int cifre = 0;
    if (punto >= 0) {
        // Done only when there is a point, or 100 would shrink to 1. "12.00" ends as "12.", and 3
        // - 2 - 1 gives 0 decimals.
        while (piano.endsWith(u'0'))
            piano.chop(1);
        cifre = static_cast<int>(piano.size() - punto - 1);
    }
    // The type holds no more than four decimals, so a larger request is capped; a negative one
    // counts as 0.
    const int ammessi = std::clamp(decimali, 0, Decimali);
    // Refused here because daDecimale would silently round the extra digits.
    if (cifre > ammessi)
        return rifiuta(ammessi == 0 ? QStringLiteral("senza decimali")
                                    : QStringLiteral("al massimo %1 decimali").arg(ammessi));
    // A coarse test that must precede daDecimale, which would throw on a huge number instead of
    // giving a reason. The + 1 leaves values near the limit to the exact test below.
    if (confronta(d->assoluto(), Decimale::daIntero(MassimoDecimillesimi / Scala + 1)) > 0)
        return rifiuta(QStringLiteral("l'importo è fuori dai limiti ammessi (%1)").arg(TestoLimiti()));
    const Valuta v = daDecimale(*d);
    if (!v.entroLimiti())
        return rifiuta(QStringLiteral("l'importo è fuori dai limiti ammessi (%1)").arg(TestoLimiti()));
    return v;
}

QString Valuta::testoSql() const
{
    // The decimal text without the general decimal's arithmetic: every amount bound goes here.
    const bool negativo = decimillesimi_ < 0;
    // Unsigned negation also covers the lowest int64_t, which has no positive counterpart.
    uint64_t resto = negativo ? uint64_t(0) - static_cast<uint64_t>(decimillesimi_)
                              : static_cast<uint64_t>(decimillesimi_);
    char buf[32];
    char *fine = buf + sizeof buf;
    // Digits come out lowest first, so the buffer is filled backwards from its end.
    char *p = fine;
    uint64_t frazione = resto % Scala;
    resto /= Scala;
    int cifreFrazione = Decimali;
    // Drops trailing zeros while counting the places left: for 12.0500 the fraction 500 becomes 5
    // with two places, written as "05".
    while (cifreFrazione > 0 && frazione % 10 == 0) {
        frazione /= 10;
        --cifreFrazione;
    }
    if (cifreFrazione > 0) {
        for (int i = 0; i < cifreFrazione; ++i, frazione /= 10)
            *--p = static_cast<char>('0' + frazione % 10);
        *--p = '.';
    }
    // Runs at least once, so the whole part of 0.5 is still written as "0".
    do {
        *--p = static_cast<char>('0' + resto % 10);
        resto /= 10;
    } while (resto != 0);
    if (negativo)
        *--p = '-';
    return QString::fromLatin1(p, fine - p);
}

QString Valuta::testo(int decimali, bool migliaia) const
{
    return TestoItaliano(decimale(), decimali, migliaia);
}

Valuta Valuta::arrotonda(ModoArrotonda modo, int decimali) const
{
    return daDecimale(ArrotondaDecimale(decimale(), modo, UnoPasso, -decimali));
}

Valuta Valuta::operator-() const
{
    // Negating the lowest int64_t would be undefined behaviour.
    if (decimillesimi_ == std::numeric_limits<int64_t>::min())
        overflow();
    return daDecimillesimi(-decimillesimi_);
}

Valuta &Valuta::operator+=(Valuta altro)
{
    if (__builtin_add_overflow(decimillesimi_, altro.decimillesimi_, &decimillesimi_))
        overflow();
    return *this;
}

Valuta &Valuta::operator-=(Valuta altro)
{
    if (__builtin_sub_overflow(decimillesimi_, altro.decimillesimi_, &decimillesimi_))
        overflow();
    return *this;
}

Valuta operator*(Valuta a, double fattore)
{
    // Rounded once, after the product: 0.05 by 0.125 is 0.00625, stored as 0.0063.
    return Valuta::daDecimale(a.decimale() * Decimale::daDouble(fattore));
}

Valuta operator*(Valuta a, int64_t fattore)
{
    int64_t r;
    // A whole factor multiplies the count directly, with nothing to round: 1.25 by 3 is 12500 × 3
    // = 37500.
    if (__builtin_mul_overflow(a.decimillesimi_, fattore, &r))
        overflow();
    return Valuta::daDecimillesimi(r);
}

Valuta operator/(Valuta a, double divisore)
{
    // 10 / 3 has no finite decimal form, so dividing and rounding are a single step, giving
    // 3.3333.
    return Valuta::daDecimale(ArrotondaRapporto(
        a.decimale(), Decimale::daDouble(divisore), ModoArrotonda::Vicino, UnoPasso, -Valuta::Decimali));
}

QString Valuta::TestoLimiti()
{
    // Built from the constant, so the messages follow it when it changes.
    return QStringLiteral("±") + daDecimillesimi(MassimoDecimillesimi).testo(Decimali, true);
}

void ControllaLimitiImporto(Valuta v, const QString &cosa, const QString &fonte)
{
    if (v.entroLimiti())
        return;
    throw ErroreVb(errori::Overflow,
        QStringLiteral("%1 fuori dai limiti ammessi (%2): %3")
            .arg(cosa, Valuta::TestoLimiti(), v.testo(Valuta::Decimali, true)),
        fonte);
}

void PrintTo(const Valuta &v, std::ostream *os)
{
    *os << v.testo(4, true).toStdString();
}

} // namespace pn

namespace {
// Lets QVariant::toString() of an amount give its plain decimal text.
const bool ConvertitoreRegistrato = QMetaType::registerConverter<pn::Valuta, QString>(&pn::Valuta::testoSql);
} // namespace
