/*
 * Converts between the text of a control and the typed value of its column, and checks a value
 * against the registered length. ValoreDaTesto reads a text and returns nothing when it refuses
 * it; TestoDaValore writes a value, a null as an empty text. Both try a quick path for whole
 * numbers first, which must give what the general parser or formatter would give. A length such as
 * 14.2 allows 14 digits before the decimal point and 2 after it; 0 sets no limit.
 */
#include "kit/ui/ValoriCampo.h"

#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/ValoreNumerico.h"
#include "platform/util/Valuta.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pn {

namespace {

// Nothing for a null and for a value that is not a number: the error NumeroDaValore raises stops
// here, so callers have one case to handle.
std::optional<Decimale> decimaleDi(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return std::nullopt;
    if (valore.metaType() == QMetaType::fromType<Valuta>())
        return valore.value<Valuta>().decimale();
    if (valore.typeId() == QMetaType::Double)
        return Decimale::daDouble(valore.toDouble());
    try {
        return NumeroDaValore(valore);
    } catch (const ErroreVb &) {
        return std::nullopt;
    }
}

// The decimals a registered length allows: its first decimal digit ("-14.2": 2).
int decimaliDi(double lunghezza)
{
    const double assoluta = std::abs(lunghezza);
    // Rounded, not truncated: 14.2 - 14 is slightly less than 0.2 in binary, and a plain cast of
    // ten times that would give 1 instead of 2.
    return static_cast<int>(std::lround((assoluta - std::floor(assoluta)) * 10));
}

// Digits before the point and after it, trailing zeros dropped.
std::pair<int, int> cifre(const Decimale &d)
{
    const QString t = d.assoluto().testo();
    const qsizetype punto = t.indexOf(u'.');
    const QString intera = punto < 0 ? t : t.left(punto);
    const int decimali = punto < 0 ? 0 : static_cast<int>(t.size() - punto - 1);
    // A lone zero before the point takes no digit: 0.25 gives 0 and 2, 12.5 gives 2 and 1.
    return { intera == QLatin1String("0") ? 0 : static_cast<int>(intera.size()), decimali };
}

// The Italian decimal comma and no thousands separator: 1234.5 becomes "1234,5".
QString testoSemplice(const Decimale &d)
{
    QString t = d.testo();
    t.replace(u'.', u',');
    return t;
}

// "dd/mm/yyyy" without a format parser: a page shows many dates on every move.
QString testoData(const QDate &d)
{
    int anno = 0, mese = 0, giorno = 0;
    d.getDate(&anno, &mese, &giorno);
    // Keeps only the last digit of its argument, so each division below brings one digit into
    // place: for 1987, 1987 / 100 is 19 and gives "9".
    const auto cifra = [](int n) { return QChar(u'0' + n % 10); };
    QString t;
    t.reserve(10);
    t += cifra(giorno / 10);
    t += cifra(giorno);
    t += u'/';
    t += cifra(mese / 10);
    t += cifra(mese);
    t += u'/';
    // Other years would lose their sign or their first digits in the four steps, so they are
    // written as a number.
    if (anno >= 0 && anno <= 9999) {
        t += cifra(anno / 1000);
        t += cifra(anno / 100);
        t += cifra(anno / 10);
        t += cifra(anno);
    } else {
        t += QString::number(anno).rightJustified(4, u'0');
    }
    return t;
}

// A whole number of at most nine plain digits, perhaps negative: the usual text of a number box,
// read without the Italian number parser. Nothing for any other text.
std::optional<int> interoSemplice(QStringView t)
{
    const bool negativo = !t.isEmpty() && t.front() == u'-';
    const QStringView cifre = negativo ? t.mid(1) : t;
    // Nine digits reach 999999999 at most, which an int holds, so the sum below cannot overflow. A
    // lone "-" has no digits and is refused here.
    if (cifre.isEmpty() || cifre.size() > 9)
        return std::nullopt;
    int v = 0;
    for (const QChar c : cifre) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return negativo ? -v : v;
}

// The text of a whole number under a number format, as the utility object's formatter writes it
// but without its decimal arithmetic: a box shows whole numbers (an exchange rate of 1, a
// number) far more often than any other. Every decimal place is then a zero: kept for a "0" or
// "^", dropped for a "#" at the end. Nothing for a format with any other sign.
std::optional<QString> testoIntero(int64_t v, const QString &formato)
{
    if (formato.isEmpty() || formato == QLatin1String("0"))
        return QString::number(v);
    // A "#" alone leaves a zero blank.
    if (formato == QLatin1String("#"))
        return v == 0 ? QString() : QString::number(v);
    // In a format the point marks the decimals and the comma the thousands; the text written below
    // has them the Italian way round.
    const qsizetype punto = formato.indexOf(u'.');
    const QStringView intera = punto < 0 ? QStringView(formato) : QStringView(formato).left(punto);
    const QStringView decimale = punto < 0 ? QStringView() : QStringView(formato).mid(punto + 1);
    for (const QChar c : intera)
        if (c != u'#' && c != u'0' && c != u',')
            return std::nullopt;
    for (const QChar c : decimale)
        if (c != u'#' && c != u'0' && c != u'^')
            return std::nullopt;
    // "#,###" leaves a zero blank; "#,##0" writes it.
    if (v == 0 && !intera.endsWith(u'0'))
        return QString();
    qsizetype decimali = decimale.size();
    // Only a "#" at the very end is dropped: with "0.0##" a 5 becomes "5,0", while "0.#0" keeps
    // both places.
    while (decimali > 0 && decimale.at(decimali - 1) == u'#')
        --decimali;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    const uint64_t assoluto = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    QString cifre = QString::number(assoluto);
    // Goes from the right, so that an insertion does not move the places still to come: 1234567
    // gets its dots at 4 and then at 1, "1.234.567". Stopping above 0 keeps a dot from leading
    // "123.456".
    if (intera.contains(u','))
        for (qsizetype i = cifre.size() - 3; i > 0; i -= 3)
            cifre.insert(i, u'.');
    QString t;
    t.reserve(cifre.size() + decimali + 2);
    if (v < 0)
        t += u'-';
    t += cifre;
    if (decimali > 0) {
        t += u',';
        t += QString(decimali, u'0');
    }
    return t;
}

// A double that holds a whole number the formatter writes exactly; nothing for any other value.
std::optional<int64_t> doppioIntero(const QVariant &valore)
{
    if (valore.typeId() != QMetaType::Double)
        return std::nullopt;
    const double d = valore.toDouble();
    // Written as a negated "less than" so that a NaN, for which each comparison is false, is
    // turned away too.
    if (!(std::abs(d) < 1e9) || std::trunc(d) != d)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

// The format without its thousands separator, for typing over.
QString senzaMigliaia(QString formato)
{
    formato.remove(u',');
    return formato;
}

} // namespace

bool TipoNumerico(TipoCampo tipo)
{
    return tipo == TipoCampo::Intero16 || tipo == TipoCampo::Intero32 || tipo == TipoCampo::Doppio
        || tipo == TipoCampo::Importo;
}

std::optional<QVariant> ValoreDaTesto(const QString &testo, TipoCampo tipo)
{
    // A blank text is accepted and means null: the result is set and holds an empty QVariant,
    // which callers must tell from the nullopt of a refused text.
    if (testo.trimmed().isEmpty())
        return QVariant();
    switch (tipo) {
    case TipoCampo::Testo:
        return QVariant(testo);
    case TipoCampo::Intero16:
    case TipoCampo::Intero32: {
        // At most nine digits always fit 32 bits, so only the 16-bit type needs a range check
        // here.
        if (const auto v = interoSemplice(QStringView(testo).trimmed())) {
            if (tipo == TipoCampo::Intero16
                && (*v > std::numeric_limits<int16_t>::max() || *v < std::numeric_limits<int16_t>::min()))
                return std::nullopt;
            return QVariant(*v);
        }
        // Longer numbers, or texts with other signs, go through the general parser. A number with
        // decimals is refused, not rounded: "12,5" is no whole number.
        const auto n = NumeroDaTestoItaliano(testo.trimmed());
        if (!n || cifre(*n).second > 0)
            return std::nullopt;
        const double d = n->toDouble();
        const double massimo = tipo == TipoCampo::Intero16 ? std::numeric_limits<int16_t>::max()
                                                           : std::numeric_limits<int32_t>::max();
        const double minimo = tipo == TipoCampo::Intero16 ? std::numeric_limits<int16_t>::min()
                                                          : std::numeric_limits<int32_t>::min();
        // Compared as doubles before the conversion, since 2147483648 can be held and refused here
        // but would not fit the int.
        if (d > massimo || d < minimo)
            return std::nullopt;
        return QVariant(static_cast<int>(std::llround(d)));
    }
    case TipoCampo::Doppio: {
        const auto n = NumeroDaTestoItaliano(testo.trimmed());
        if (!n)
            return std::nullopt;
        return QVariant(n->toDouble());
    }
    case TipoCampo::Importo: {
        // Never rounded: a text with more decimals than an amount holds is no amount.
        const auto v = Valuta::daTestoDigitato(testo, Valuta::Decimali);
        if (!v)
            return std::nullopt;
        return QVariant::fromValue(*v);
    }
    case TipoCampo::Data:
    case TipoCampo::DataOra:
        // CData can refuse a text by raising an error or by returning an invalid date; both mean
        // the same to the caller. A DataOra field also gets a QDate, without a time.
        try {
            const QDate d = ggUtil().CData(testo.trimmed());
            if (!d.isValid())
                return std::nullopt;
            return QVariant(d);
        } catch (const ErroreVb &) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The reason an amount's text is refused, led by ": " so that it can follow a message; empty for
// the other types, for a blank text and for an amount that is accepted.
QString MotivoRifiuto(const QString &testo, TipoCampo tipo, double lunghezza)
{
    if (tipo != TipoCampo::Importo || testo.trimmed().isEmpty())
        return {};
    // The registered length may allow fewer decimals than the amount type: with 14.1 only one is
    // accepted.
    const int decimali = lunghezza == 0 ? Valuta::Decimali : decimaliDi(lunghezza);
    QString motivo;
    if (Valuta::daTestoDigitato(testo, decimali, &motivo))
        return {};
    return QStringLiteral(": ") + motivo;
}

QString TestoDaValore(const QVariant &valore, TipoCampo tipo, const QString &formato, bool perModifica)
{
    if (!valore.isValid() || valore.isNull())
        return {};
    switch (tipo) {
    case TipoCampo::Testo:
        return valore.toString();
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
    case TipoCampo::Doppio:
    case TipoCampo::Importo: {
        if (tipo != TipoCampo::Importo) {
            const auto intero = valore.typeId() == QMetaType::Int ? std::optional<int64_t>(valore.toInt())
                                                                  : doppioIntero(valore);
            // testoIntero gives nothing for a format it does not handle; the value then goes on to
            // the general formatter below.
            if (intero)
                if (const auto t = testoIntero(*intero, perModifica ? senzaMigliaia(formato) : formato))
                    return *t;
        }
        const auto d = decimaleDi(valore);
        if (!d)
            return valore.toString();
        // For typing over, the format loses its thousands separator: "#,##0.00" becomes "##0.00".
        if (!formato.isEmpty())
            return ggUtil().Formatta(QVariant(d->toDouble()), perModifica ? senzaMigliaia(formato) : formato);
        if (tipo == TipoCampo::Importo && !perModifica)
            return valore.value<Valuta>().testo(2, true);
        return testoSemplice(*d);
    }
    case TipoCampo::Data:
    case TipoCampo::DataOra: {
        const QDate d
            = valore.typeId() == QMetaType::QDateTime ? valore.toDateTime().date() : valore.toDate();
        // DataVuota is a valid QDate that stands for no date, so it has to be tested apart to show
        // as blank.
        if (!d.isValid() || d == DataVuota)
            return {};
        return testoData(d);
    }
    }
    return valore.toString();
}

bool EntroLunghezza(const QVariant &valore, TipoCampo tipo, double lunghezza)
{
    if (lunghezza == 0 || !valore.isValid() || valore.isNull())
        return true;
    const double assoluta = std::abs(lunghezza);
    const int intera = static_cast<int>(std::floor(assoluta));
    if (tipo == TipoCampo::Testo)
        return valore.toString().size() <= intera;
    if (!TipoNumerico(tipo))
        return true;
    const auto d = decimaleDi(valore);
    // A value that cannot be read as a number does not fit a numeric column.
    if (!d)
        return false;
    const int decimali = decimaliDi(lunghezza);
    const auto [primaVirgola, dopoVirgola] = cifre(*d);
    // The two parts are checked apart, so spare decimals do not make room for more whole digits:
    // with 5.2, 12345.67 fits and 123456 does not.
    return primaVirgola <= intera && dopoVirgola <= decimali;
}

} // namespace pn
