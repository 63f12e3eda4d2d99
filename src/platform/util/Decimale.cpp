/*
 * Exact decimal arithmetic on a 128-bit integer and a power of ten. Text and doubles both enter
 * through daTesto, and the operators strip trailing zeros from their operands before working,
 * which keeps the integers small. Multiplication, addition and scaling are checked, and raise the
 * overflow error instead of wrapping. Rounding reduces to one integer division, whose remainder
 * and mode decide the last step.
 */
#include "platform/util/Decimale.h"

#include "platform/util/ErroreVb.h"

#include <charconv>
#include <cmath>
#include <string>

namespace pn {

namespace {

// 10^38 is the last power that an __int128 holds.
constexpr int PotenzaMassima = 38;

__int128 potenzaDieci(int n)
{
    // No check here: n must lie between 0 and PotenzaMassima, which the callers test first.
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

[[noreturn]] void overflow()
{
    throw ErroreVb(errori::Overflow, QStringLiteral("Overflow"));
}

__int128 moltiplica(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

__int128 somma(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

// a × 10^n, n ≥ 0.
__int128 scala(__int128 a, int n)
{
    // Zero leaves before the range test, so a zero with a huge n is no overflow.
    if (a == 0)
        return 0;
    if (n > PotenzaMassima)
        overflow();
    return moltiplica(a, potenzaDieci(n));
}

// The integer nearest to num/den by the mode; den > 0.
__int128 quozienteArrotondato(__int128 num, __int128 den, ModoArrotonda modo)
{
    // Integer division drops the fraction towards zero, so each mode only decides whether to move
    // one step away from it: -7/2 gives q = -3 and r = -1, which Giu turns into -4 and Su leaves
    // at -3.
    const __int128 q = num / den;
    const __int128 r = num % den; // same sign as num
    if (r == 0)
        return q;
    switch (modo) {
    case ModoArrotonda::Tronca:
        return q;
    case ModoArrotonda::Su:
        return r > 0 ? q + 1 : q;
    case ModoArrotonda::Giu:
        return r < 0 ? q - 1 : q;
    case ModoArrotonda::Vicino: {
        const __int128 resto = r < 0 ? -r : r;
        // 2·resto ≥ den without overflowing: resto ≥ den - resto.
        if (resto >= den - resto)
            return num < 0 ? q - 1 : q + 1;
        return q;
    }
    }
    // Reached only by a value outside the enumeration.
    return q;
}

// When the divisor is beyond 10^38 times the dividend the quotient lies strictly between
// -1 and 1: only its sign and the mode matter.
__int128 quozienteInfinitesimo(int segno, ModoArrotonda modo)
{
    if (modo == ModoArrotonda::Su && segno > 0)
        return 1;
    if (modo == ModoArrotonda::Giu && segno < 0)
        return -1;
    return 0;
}

std::string cifre(__int128 n)
{
    if (n == 0)
        return "0";
    std::string s;
    while (n != 0) {
        // Digits are taken from the signed remainder, so even the lowest __int128, which has no
        // positive counterpart, can be printed. The sign is left to the caller.
        const int c = static_cast<int>(n % 10);
        s.insert(s.begin(), static_cast<char>('0' + (c < 0 ? -c : c)));
        n /= 10;
    }
    return s;
}

Decimale normalizzato(Decimale d)
{
    // Zero needs its own exit: it is divisible by 10 for ever and the loop would not end. It also
    // gives zero a single form.
    if (d.mantissa == 0)
        return { 0, 0 };
    while (d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.esponente;
    }
    return d;
}

} // namespace

std::optional<ModoArrotonda> ModoDaLettera(QStringView lettera)
{
    const QString l = lettera.trimmed().toString().toUpper();
    if (l == QLatin1String("A"))
        return ModoArrotonda::Vicino;
    if (l == QLatin1String("S"))
        return ModoArrotonda::Su;
    if (l == QLatin1String("I"))
        return ModoArrotonda::Giu;
    if (l == QLatin1String("T"))
        return ModoArrotonda::Tronca;
    return std::nullopt;
}

Decimale Decimale::daDouble(double valore)
{
    // Infinities and NaN have no decimal form.
    if (!std::isfinite(valore))
        overflow();
    char buf[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // possibly with an exponent such as 1e+22, which daTesto accepts.
    const auto res = std::to_chars(buf, buf + sizeof buf, valore);
    const auto letto = daTesto(QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf)));
    if (!letto)
        overflow();
    return *letto;
}

std::optional<Decimale> Decimale::daTesto(QStringView testo)
{
    // Malformed text gives nullopt, but well-formed text with more significant digits than the
    // mantissa can hold raises the overflow error, so callers must expect both.
    const QString t = testo.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negativo = false;
    if (t[i] == u'-' || t[i] == u'+') {
        negativo = t[i] == u'-';
        ++i;
    }
    Decimale d;
    bool cifreViste = false;
    bool punto = false;
    // Zeros after the first significant digit wait until a digit other than 0 follows, so that
    // "1," and forty zeros is 1 and not an overflow.
    int zeriInteri = 0;
    int zeriDecimali = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            cifreViste = true;
            if (c == u'0') {
                // Leading zeros add nothing to the mantissa; after the point they still lower the
                // exponent, so 0.001 reaches its 1 with exponent -2 and ends as 1 × 10^-3.
                if (d.mantissa == 0) {
                    if (punto)
                        --d.esponente;
                } else if (punto) {
                    ++zeriDecimali;
                } else {
                    ++zeriInteri;
                }
                continue;
            }
            // The waiting zeros now count. In 1.05 the 5 finds mantissa 1 and one decimal zero: 1
            // becomes 10, then 105, and the exponent drops by 2.
            for (int z = 0; z < zeriInteri + zeriDecimali; ++z)
                d.mantissa = moltiplica(d.mantissa, 10);
            d.mantissa = somma(moltiplica(d.mantissa, 10), c.unicode() - u'0');
            if (punto)
                d.esponente -= zeriDecimali + 1;
            zeriInteri = 0;
            zeriDecimali = 0;
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    // Whole zeros still waiting go to the exponent: 100 is 1 × 10^2.
    d.esponente += zeriInteri;
    // Refuses a sign or a point with no digit.
    if (!cifreViste)
        return std::nullopt;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return std::nullopt;
        bool ok = false;
        const int esp = t.mid(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        d.esponente += esp;
    }
    if (negativo)
        d.mantissa = -d.mantissa;
    return normalizzato(d);
}

QString Decimale::testo() const
{
    const Decimale d = normalizzato(*this);
    std::string s = cifre(d.mantissa);
    if (d.esponente >= 0) {
        if (d.mantissa != 0)
            s.append(static_cast<size_t>(d.esponente), '0');
    } else {
        const size_t decimali = static_cast<size_t>(-d.esponente);
        // Pads so that a digit stands before the point: 5 × 10^-3 becomes 0005, then 0.005.
        if (s.size() <= decimali)
            s.insert(0, decimali - s.size() + 1, '0');
        s.insert(s.size() - decimali, ".");
    }
    if (d.mantissa < 0)
        s.insert(0, "-");
    return QString::fromStdString(s);
}

double Decimale::toDouble() const
{
    const Decimale d = normalizzato(*this);
    // Going through text lets from_chars pick the nearest double in one rounding; multiplying by
    // powers of ten would round more than once.
    const std::string s
        = cifre(d.mantissa < 0 ? -d.mantissa : d.mantissa) + "e" + std::to_string(d.esponente);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return d.mantissa < 0 ? -v : v;
}

Decimale operator*(const Decimale &a, const Decimale &b)
{
    const Decimale x = normalizzato(a);
    const Decimale y = normalizzato(b);
    return { moltiplica(x.mantissa, y.mantissa), x.esponente + y.esponente };
}

Decimale operator+(const Decimale &a, const Decimale &b)
{
    const Decimale x = normalizzato(a);
    const Decimale y = normalizzato(b);
    // Returning early avoids scaling the other operand to a zero's exponent, which could overflow
    // for nothing.
    if (x.mantissa == 0)
        return y;
    if (y.mantissa == 0)
        return x;
    // Both are brought to the lower exponent, where they are whole: 1.5 + 0.25 is 150 + 25 at
    // 10^-2.
    const int e = std::min(x.esponente, y.esponente);
    return normalizzato({ somma(scala(x.mantissa, x.esponente - e), scala(y.mantissa, y.esponente - e)), e });
}

int confronta(const Decimale &a, const Decimale &b)
{
    // The subtraction aligns the exponents, so comparing nonzero numbers of very different size
    // can raise the overflow error.
    return (a - b).segno();
}

Decimale ArrotondaRapporto(const Decimale &numeratore, const Decimale &denominatore, ModoArrotonda modo,
    const Decimale &passo, int potenza)
{
    const Decimale n = normalizzato(numeratore);
    const Decimale unita = normalizzato(passo.assoluto());
    const Decimale den = normalizzato(denominatore * unita);
    // Catches a zero step as well as a zero divisor, and comes before the zero numerator so that
    // 0/0 is an error too.
    if (den.mantissa == 0)
        throw ErroreVb(11, QStringLiteral("Divisione per zero"));
    if (n.mantissa == 0)
        return { 0, 0 };

    // value / unit = (n.m / den.m) × 10^s, with the unit's power folded into s
    const int s = n.esponente - den.esponente - potenza;
    __int128 num = n.mantissa;
    __int128 div = den.mantissa;
    // quozienteArrotondato needs a positive divisor; moving the sign to the numerator keeps the
    // direction of Su and Giu right.
    if (div < 0) {
        num = -num;
        div = -div;
    }
    __int128 k;
    if (s >= 0) {
        k = quozienteArrotondato(scala(num, s), div, modo);
    } else if (-s > PotenzaMassima) {
        k = quozienteInfinitesimo(num < 0 ? -1 : 1, modo);
    } else {
        __int128 divScalato;
        if (__builtin_mul_overflow(div, potenzaDieci(-s), &divScalato))
            k = quozienteInfinitesimo(num < 0 ? -1 : 1, modo);
        else
            k = quozienteArrotondato(num, divScalato, modo);
    }
    // k counts whole steps: 2.33 to steps of 0.05 gives 233/5, rounded to 47, and 47 × 5 × 10^-2
    // is 2.35.
    return normalizzato({ moltiplica(k, unita.mantissa), unita.esponente + potenza });
}

} // namespace pn
