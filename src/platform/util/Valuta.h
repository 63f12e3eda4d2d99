#pragma once

#include "platform/util/Decimale.h"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>

namespace pn {

// An amount of money: a signed count of ten-thousandths. Sums and differences are exact;
// products and quotients by a number round back to four decimals, halves away from zero.
class Valuta
{
public:
    static constexpr int64_t Scala = 10000;
    static constexpr int Decimali = 4;
    // The range of every amount and progressive the program keeps: ±99.999.999.999,9999. It
    // holds fifteen significant digits, so every amount inside it is stored and read back
    // exactly on both engines, and sums of a few thousand of them still fit the arithmetic.
    static constexpr int64_t MassimoDecimillesimi = 999'999'999'999'999;

    constexpr Valuta() = default;
    // Whole units: Valuta(12) is 12,0000.
    constexpr explicit Valuta(int64_t unita)
        : decimillesimi_(unita * Scala)
    { }

    static constexpr Valuta daDecimillesimi(int64_t n)
    {
        Valuta v;
        v.decimillesimi_ = n;
        return v;
    }
    // Rounded to four decimals, halves away from zero, on the decimal the double stands for.
    static Valuta daDouble(double valore);
    static Valuta daDecimale(const Decimale &valore);
    // Italian text as an operator types it or as FormatoNumero writes it: "1.234,56", "-0,5",
    // "1234,5", "€ 12"; a plain decimal point is accepted where no comma appears ("1234.56").
    // Nothing when the text is not a number; blank text is nothing too.
    static std::optional<Valuta> daTesto(QStringView testo);
    // An amount as the operator typed it into a field of a currency with `decimali` decimals:
    // Italian text as daTesto reads it, no more decimals than the currency has and within the
    // range. Nothing otherwise, and `motivo` (when given) says why in Italian: "non è un
    // importo", "al massimo 2 decimali", "l'importo è fuori dai limiti ammessi (...)". Blank text is nothing
    // with no reason. The text is never reinterpreted nor rounded.
    static std::optional<Valuta> daTestoDigitato(QStringView testo, int decimali, QString *motivo = nullptr);

    constexpr int64_t decimillesimi() const { return decimillesimi_; }
    Decimale decimale() const { return { decimillesimi_, -Decimali }; }
    double toDouble() const { return static_cast<double>(decimillesimi_) / Scala; }

    // Plain decimal with a point and no trailing zeros, as SQL literals take it: "-1234.5".
    QString testoSql() const;
    // Italian text with the given decimals (rounded to the nearest), thousands separated by ".".
    QString testo(int decimali = 2, bool migliaia = true) const;

    [[nodiscard]] Valuta arrotonda(ModoArrotonda modo, int decimali) const;

    constexpr bool entroLimiti() const
    {
        return decimillesimi_ >= -MassimoDecimillesimi && decimillesimi_ <= MassimoDecimillesimi;
    }
    // "±99.999.999.999,9999", for the messages that refuse an amount out of range.
    static QString TestoLimiti();

    constexpr bool zero() const { return decimillesimi_ == 0; }
    constexpr int segno() const { return decimillesimi_ > 0 ? 1 : (decimillesimi_ < 0 ? -1 : 0); }
    constexpr Valuta assoluto() const
    {
        return daDecimillesimi(decimillesimi_ < 0 ? -decimillesimi_ : decimillesimi_);
    }

    Valuta operator-() const;
    Valuta &operator+=(Valuta altro);
    Valuta &operator-=(Valuta altro);
    friend Valuta operator+(Valuta a, Valuta b) { return a += b; }
    friend Valuta operator-(Valuta a, Valuta b) { return a -= b; }
    friend Valuta operator*(Valuta a, double fattore);
    friend Valuta operator*(double fattore, Valuta a) { return a * fattore; }
    friend Valuta operator*(Valuta a, int64_t fattore);
    friend Valuta operator/(Valuta a, double divisore);

    friend constexpr auto operator<=>(Valuta, Valuta) = default;
    friend constexpr bool operator==(Valuta, Valuta) = default;

private:
    int64_t decimillesimi_ = 0;
};

// Raises error 6 with a clear message when `v` is out of the amounts' range; `cosa` says what
// the amount is ("Importo della riga 3", "Progressivo dare del conto 01 02 003").
void ControllaLimitiImporto(Valuta v, const QString &cosa, const QString &fonte = {});

// For test failure messages.
void PrintTo(const Valuta &v, std::ostream *os);

} // namespace pn

Q_DECLARE_METATYPE(pn::Valuta)
