/*
 * Builds number patterns such as "#,##0.00" and writes values by them. FormatoNumero assembles the
 * pattern and hands it to Formatta, unless the pattern alone is wanted.
 */
#include "platform/util/Utilita.h"
#include "platform/util/ValoreNumerico.h"

namespace pn {

QString Utilita::FormatoNumero(const QVariant &valore, int decimali, const QString &primo, bool soloFormato,
    const QString &modello, bool, const QString &, const QString &segnaposto) const
{
    QString formato = modello.isEmpty() ? QStringLiteral("#,##0") : modello;
    // Only the last character is swapped: "#,##0" with "#" becomes "#,###", which makes Formatta
    // leave zero blank.
    if (!primo.isEmpty())
        formato.replace(formato.size() - 1, 1, primo.left(1));
    if (decimali > 0)
        formato += u'.' + QString(decimali, segnaposto.isEmpty() ? u'0' : segnaposto.at(0));
    if (soloFormato)
        return formato;
    return Formatta(valore, formato);
}

QString Utilita::Formatta(const QVariant &valore, const QString &formato) const
{
    const qsizetype punto = formato.indexOf(u'.');
    const QString parteIntera = punto < 0 ? formato : formato.left(punto);
    const QString parteDecimale = punto < 0 ? QString() : formato.mid(punto + 1);
    const int decimali = static_cast<int>(parteDecimale.size());

    const auto numero = NumeroDaValore(valore);
    // A Null or blank value counts as zero from here on.
    const Decimale n = numero ? *numero : Decimale {};
    QString testo = TestoItaliano(n, decimali, parteIntera.contains(u','));

    // "#,###" leaves a zero blank; "#,##0" writes it.
    const bool zeroVisibile = parteIntera.endsWith(u'0');
    // The rounded value decides: 0.004 with "#,###.00" rounds to zero and gives empty text.
    if (!zeroVisibile
        && ArrotondaDecimale(n, ModoArrotonda::Vicino, Decimale::daIntero(1), -decimali).segno() == 0)
        return QString();
    // "#" decimal places drop trailing zeros; "0" and "^" keep them.
    for (qsizetype i = parteDecimale.size() - 1; i >= 0 && parteDecimale.at(i) == u'#'; --i) {
        // With "##" decimals, "12,50" loses one zero; "12,00" loses both, and the comma left over
        // goes in the next step.
        if (!testo.endsWith(u'0'))
            break;
        testo.chop(1);
    }
    if (testo.endsWith(u','))
        testo.chop(1);
    if (testo == QLatin1String("-0"))
        testo = QStringLiteral("0");
    return testo;
}

} // namespace pn
