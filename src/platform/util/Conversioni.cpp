/*
 * Converts loosely typed values to the program's integers, doubles, amounts and dates. Numbers go
 * through Decimale unless a shortcut gives the same result; integers are rounded and checked
 * against their range. Dates are read from date values or from text in a few layouts. A value
 * without a number counts as zero, whereas text that is not a date raises an error.
 */
#include "platform/util/DataDaIso.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "platform/util/ValoreNumerico.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace pn {

namespace {

Decimale numeroOZero(const QVariant &valore)
{
    const auto n = NumeroDaValore(valore);
    return n ? *n : Decimale {};
}

// Shared by CIntero and CLungo; T sets the range, so 32768 overflows as int16_t and passes as
// int32_t.
template<typename T> T intero(const QVariant &valore)
{
    // Plain integers, the common case of every SQL literal, need no decimal rounding.
    if (valore.typeId() == QMetaType::Int || valore.typeId() == QMetaType::LongLong) {
        const qlonglong n = valore.toLongLong();
        if (n > std::numeric_limits<T>::max() || n < std::numeric_limits<T>::min())
            throw ErroreVb(errori::Overflow, QStringLiteral("Overflow"));
        return static_cast<T>(n);
    }
    const Decimale r
        = ArrotondaDecimale(numeroOZero(valore), ModoArrotonda::Vicino, Decimale::daIntero(1), 0);
    // The decimal is already whole, so only a positive exponent is left to apply: mantissa 12 with
    // exponent 3 grows to 12000. Leaving the loop once the range is passed keeps a large exponent
    // from overflowing n itself, and the test after it raises the error.
    __int128 n = r.mantissa;
    for (int e = 0; e < r.esponente; ++e) {
        n *= 10;
        if (n > std::numeric_limits<T>::max() || n < std::numeric_limits<T>::min())
            break;
    }
    if (n > std::numeric_limits<T>::max() || n < std::numeric_limits<T>::min())
        throw ErroreVb(errori::Overflow, QStringLiteral("Overflow"));
    return static_cast<T>(n);
}

[[noreturn]] void dataNonValida(const QString &testo)
{
    throw ErroreVb(errori::TipoNonCorrispondente,
        QStringLiteral("Tipo non corrispondente: \"%1\" non è una data").arg(testo));
}

// Two-digit years: 00-29 are this century, 30-99 the last one.
int annoPieno(const QString &anno)
{
    // The number of digits decides, not the value: "24" is 2024, while "0024" stays the year 24.
    const int a = anno.toInt();
    if (anno.size() > 2)
        return a;
    return a < 30 ? 2000 + a : 1900 + a;
}

QDate dataDaTesto(const QString &grezzo)
{
    // What both engines store, without the patterns: dates are read on every entry.
    if (grezzo.size() == 10)
        if (const QDate d = DataDaIso(grezzo); d.isValid())
            return d;
    // The patterns take year-month-day with an ignored time, day-month-year with "/", "." or "-",
    // and six or eight digits without separators. "5-3-24" is 5 March 2024, and "150324" and
    // "15032024" are both 15 March 2024.
    const QString testo = grezzo.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})([T ].*)?$"));
    static const QRegularExpression italiana(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{1,4})$"));
    static const QRegularExpression compatta(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QDate data;
    if (auto m = iso.match(testo); m.hasMatch())
        data = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (auto m = italiana.match(testo); m.hasMatch())
        data = QDate(annoPieno(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
    else if (auto m = compatta.match(testo); m.hasMatch())
        data = QDate(annoPieno(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
    // Catches text that fits no pattern as well as impossible dates such as 31/02/2024.
    if (!data.isValid())
        dataNonValida(grezzo);
    return data;
}

} // namespace

// Numbers are not empty, not even zero. DataVuota counts as empty only when the caller passes the
// date type.
bool Utilita::Vuoto(const QVariant &valore, int16_t tipo, int16_t, bool) const
{
    if (!valore.isValid() || valore.isNull())
        return true;
    switch (valore.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return pn::Vuoto(valore.toString());
    case QMetaType::QDate:
        return !valore.toDate().isValid() || (tipo == tiposql::Data && valore.toDate() == DataVuota);
    case QMetaType::QDateTime:
        return !valore.toDateTime().isValid()
            || (tipo == tiposql::Data && valore.toDateTime().date() == DataVuota);
    default:
        return false;
    }
}

int16_t Utilita::CIntero(const QVariant &valore, bool) const
{
    return intero<int16_t>(valore);
}

int32_t Utilita::CLungo(const QVariant &valore, bool) const
{
    return intero<int32_t>(valore);
}

double Utilita::CDoppio(const QVariant &valore, bool) const
{
    // An amount's ten-thousandths, held exactly by a double, divide to the double nearest its
    // decimal, which is what the decimal's reading gives: the posting converts several a row.
    if (valore.metaType() == QMetaType::fromType<Valuta>()) {
        const int64_t d = static_cast<const Valuta *>(valore.constData())->decimillesimi();
        constexpr int64_t esatti = int64_t(1) << 53;
        // Below 2^53 both operands are exact and the division rounds only once: 123400 gives
        // 12.34. Larger amounts take the decimal way at the end.
        if (d > -esatti && d < esatti)
            return static_cast<double>(d) / Valuta::Scala;
    }
    // A double read through its shortest decimal comes back to itself, but for the sign of
    // zero: the posting binds several a row.
    if (valore.typeId() == QMetaType::Double) {
        const double d = *static_cast<const double *>(valore.constData());
        // Negative zero also equals 0, so it comes back as plain 0.0.
        if (std::isfinite(d))
            return d == 0 ? 0.0 : d;
    }
    return numeroOZero(valore).toDouble();
}

// Reads the whole number at the start of a text: "12abc" gives 12 and "-7/3" gives -7. No digits,
// a lone sign or a number too large for an int gives 0.
int32_t Utilita::ValoreIniziale(const QString &testo) const
{
    const QString t = testo.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t.at(n) == u'-' || t.at(n) == u'+'))
        ++n;
    while (n < t.size() && t.at(n) >= u'0' && t.at(n) <= u'9')
        ++n;
    bool ok = false;
    const int v = t.left(n).toInt(&ok);
    return ok ? v : 0;
}

float Utilita::CSingolo(const QVariant &valore, bool) const
{
    return static_cast<float>(CDoppio(valore));
}

Valuta Utilita::CValuta(const QVariant &valore, bool) const
{
    // An amount is already one: rounding it to its own four decimals would give it back.
    if (valore.metaType() == QMetaType::fromType<Valuta>())
        return *static_cast<const Valuta *>(valore.constData());
    return Valuta::daDecimale(numeroOZero(valore));
}

// An empty value gives DataVuota or a null QDate, as dataVuota asks. A date with a time loses the
// time.
QDate Utilita::CData(const QVariant &valore, bool dataVuota) const
{
    if (Vuoto(valore))
        return dataVuota ? DataVuota : QDate();
    switch (valore.typeId()) {
    case QMetaType::QDate:
        return valore.toDate();
    case QMetaType::QDateTime:
        return valore.toDateTime().date();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return dataDaTesto(valore.toString());
    default:
        // Other types, numbers included, are refused: a number is not read as a count of days.
        dataNonValida(valore.toString());
    }
}

} // namespace pn
