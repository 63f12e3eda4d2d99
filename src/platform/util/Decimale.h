#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace pn {

// The rounding modes of the suite, by their letters: "A" to the nearest (halves away from zero),
// "S" upwards, "I" downwards, "T" towards zero. Every rounding of the program goes through here.
enum class ModoArrotonda { Vicino, Su, Giu, Tronca };

// The mode of a letter, without regard to case; nothing for an unknown letter.
std::optional<ModoArrotonda> ModoDaLettera(QStringView lettera);

// An exact decimal number: mantissa × 10^esponente. It carries values between the amount type,
// the doubles of rates and percentages and the text forms, so that rounding is decided on the
// decimal value an operator sees, never on the binary noise of a double.
struct Decimale
{
    __int128 mantissa = 0;
    int esponente = 0;

    static Decimale daIntero(int64_t valore) { return { valore, 0 }; }
    // The shortest decimal that reads back as the same double (0.1 is 1 × 10^-1).
    static Decimale daDouble(double valore);
    // Plain decimal text with a point: "-1234.5", "0.001", "12". Nothing when it is not one.
    static std::optional<Decimale> daTesto(QStringView testo);

    double toDouble() const;
    // Plain decimal text with a point and no exponent, trailing zeros dropped.
    QString testo() const;
    int segno() const { return mantissa > 0 ? 1 : (mantissa < 0 ? -1 : 0); }
    Decimale assoluto() const { return { mantissa < 0 ? -mantissa : mantissa, esponente }; }
    Decimale negato() const { return { -mantissa, esponente }; }

    friend Decimale operator*(const Decimale &a, const Decimale &b);
    friend Decimale operator+(const Decimale &a, const Decimale &b);
    friend Decimale operator-(const Decimale &a, const Decimale &b) { return a + b.negato(); }
    friend int confronta(const Decimale &a, const Decimale &b);
};

// numeratore / denominatore rounded by the mode to a multiple of passo × 10^potenza.
// Exact; raises error 6 when the numbers outgrow what it can hold, 11 on a zero divisor.
Decimale ArrotondaRapporto(const Decimale &numeratore, const Decimale &denominatore, ModoArrotonda modo,
    const Decimale &passo, int potenza);

inline Decimale ArrotondaDecimale(
    const Decimale &valore, ModoArrotonda modo, const Decimale &passo, int potenza)
{
    return ArrotondaRapporto(valore, Decimale::daIntero(1), modo, passo, potenza);
}

} // namespace pn
