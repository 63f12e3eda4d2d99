/*
 * Converts loose values to decimals and decimals to Italian text. NumeroDaValore chooses by the
 * variant's type and sends text to NumeroDaTestoItaliano, whose empty answer it turns into a type
 * error; TestoItaliano goes the other way.
 */
#include "platform/util/ValoreNumerico.h"

#include "platform/util/ErroreVb.h"
#include "platform/util/Valuta.h"

#include <QRegularExpression>

namespace pn {

std::optional<Decimale> NumeroDaTestoItaliano(QStringView testo)
{
    QString t = testo.trimmed().toString();
    t.remove(QChar(0x20AC)); // euro sign
    // Blanks go from inside the number too: "1 234,50" reads as 1234.50.
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(u',')) {
        // With a decimal comma a dot can only group the thousands of the whole part: "1,234.56"
        // or "1.23,4" is no Italian number, and is never read as another one.
        static const QRegularExpression italiano(
            QStringLiteral("^[+-]?([0-9]+|[1-9][0-9]{0,2}(\\.[0-9]{3})+)?,[0-9]*$"));
        if (!italiano.match(t).hasMatch())
            return std::nullopt;
        // The grouping dots must go before the comma becomes a point, or that point would be
        // removed with them.
        t.remove(u'.');
        t.replace(u',', u'.');
    } else {
        // Without a comma, dots are thousands separators only where they group by three after a
        // leading group of one to three digits ("1.234", "12.345.678"); otherwise a decimal point.
        static const QRegularExpression migliaia(QStringLiteral("^[+-]?[1-9][0-9]{0,2}(\\.[0-9]{3})+$"));
        // The first digit cannot be 0, so "0.123" keeps its point while "1.123" is 1123.
        if (migliaia.match(t).hasMatch())
            t.remove(u'.');
    }
    // Exponent notation such as "1e3" is refused as number text.
    if (t.contains(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    return Decimale::daTesto(t);
}

std::optional<Decimale> NumeroDaValore(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return std::nullopt;
    switch (valore.typeId()) {
    case QMetaType::Bool:
        return Decimale::daIntero(valore.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Decimale::daIntero(valore.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Built from a 128-bit mantissa because the largest unsigned values do not fit a signed
        // 64-bit integer.
        return Decimale { static_cast<__int128>(valore.toULongLong()), 0 };
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimale::daDouble(valore.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString testo = valore.toString();
        // Blank text is sorted out first, since the parser answers nothing both for blank and for
        // malformed text and only the latter is an error.
        if (testo.trimmed().isEmpty())
            return std::nullopt;
        if (auto n = NumeroDaTestoItaliano(testo))
            return n;
        throw ErroreVb(errori::TipoNonCorrispondente,
            QStringLiteral("Tipo non corrispondente: \"%1\" non è un numero").arg(testo));
    }
    default:
        // Valuta has no constant to switch on, so its metatype is compared here; the exact match
        // keeps out types that merely convert to it.
        if (valore.canConvert<Valuta>() && valore.metaType() == QMetaType::fromType<Valuta>())
            return valore.value<Valuta>().decimale();
        throw ErroreVb(errori::TipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"));
    }
}

QString TestoItaliano(const Decimale &numero, int decimali, bool migliaia)
{
    // Rounding comes before the split so that a carry reaches the whole part: 999.995 to two
    // decimals gives "1.000,00" when grouped.
    const Decimale r = ArrotondaDecimale(numero, ModoArrotonda::Vicino, Decimale::daIntero(1), -decimali);
    // r.testo() is plain: "-1234.5"
    QString piano = r.testo();
    // The sign is set aside so that grouping counts digits only; otherwise -123456 would become
    // "-.123.456".
    const bool negativo = piano.startsWith(u'-');
    if (negativo)
        piano.remove(0, 1);
    const qsizetype punto = piano.indexOf(u'.');
    QString intero = punto < 0 ? piano : piano.left(punto);
    QString frazione = punto < 0 ? QString() : piano.mid(punto + 1);
    // Working from the right keeps the later positions valid: 1234567 gets its dots at 4, then at
    // 1.
    if (migliaia)
        for (qsizetype i = intero.size() - 3; i > 0; i -= 3)
            intero.insert(i, u'.');
    QString risultato = intero;
    // The plain text may hold fewer decimals than asked, so "5" is padded to "50" for two.
    if (decimali > 0)
        risultato += u',' + frazione.leftJustified(decimali, u'0');
    return negativo ? u'-' + risultato : risultato;
}

} // namespace pn
