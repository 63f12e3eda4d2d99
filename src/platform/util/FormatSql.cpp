/*
 * Turns a QVariant into an SQL literal chosen by type code. Numbers and dates are first converted
 * to their own type and written anew from it, while text is mended by TestoPerDatabase and quoted.
 */
#include "platform/util/ErroreVb.h"
#include "platform/util/TestoDatabase.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

QString testoSql(const QString &valore)
{
    QString testo = TestoPerDatabase(valore);
    // A lone quote would end the literal: L'Aquila becomes 'L''Aquila'.
    testo.replace(u'\'', QStringLiteral("''"));
    return u'\'' + testo + u'\'';
}

} // namespace

QString DataIso(const QDate &data)
{
    // Written by hand: every date the program binds passes here.
    const int anno = data.year(), mese = data.month(), giorno = data.day();
    // One digit per place holds only for years 0 to 9999; other dates take the general path below.
    if (data.isValid() && anno >= 0 && anno <= 9999) {
        QString t(10, Qt::Uninitialized);
        QChar *c = t.data();
        c[0] = QChar(u'0' + anno / 1000), c[1] = QChar(u'0' + anno / 100 % 10);
        c[2] = QChar(u'0' + anno / 10 % 10), c[3] = QChar(u'0' + anno % 10), c[4] = u'-';
        c[5] = QChar(u'0' + mese / 10), c[6] = QChar(u'0' + mese % 10), c[7] = u'-';
        c[8] = QChar(u'0' + giorno / 10), c[9] = QChar(u'0' + giorno % 10);
        return t;
    }
    return QStringLiteral("%1-%2-%3")
        .arg(data.year(), 4, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.day(), 2, 10, QLatin1Char('0'));
}

QString Utilita::FormatSql(const QVariant &valore, int16_t tipo) const
{
    // Tested before the type, so a Null with an unknown code gives NULL and no error.
    if (!valore.isValid() || valore.isNull())
        return QStringLiteral("NULL");
    switch (tipo) {
    case tiposql::Intero:
        return QString::number(CIntero(valore));
    case tiposql::Lungo:
        return QString::number(CLungo(valore));
    case tiposql::Doppio:
        // QString::number would by default keep six significant digits and could write an
        // exponent.
        return Decimale::daDouble(CDoppio(valore)).testo();
    case tiposql::Importo: {
        const Valuta v = CValuta(valore);
        ControllaLimitiImporto(v, QStringLiteral("Importo"), QStringLiteral("FormatSql"));
        return v.testoSql();
    }
    case tiposql::Data:
        // With true, an empty value becomes the empty date instead of an invalid QDate.
        return u'\'' + DataIso(CData(valore, true)) + u'\'';
    case tiposql::Testo:
        return testoSql(valore.toString());
    default:
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Tipo di dato non previsto per FormatSql: %1").arg(tipo));
    }
}

} // namespace pn
