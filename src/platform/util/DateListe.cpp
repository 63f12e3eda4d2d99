/*
 * Date arithmetic, the extremes of mixed lists, and splitting and joining of text. Both date
 * builders end in CreaData, and both extremes in one scan whose direction is a sign.
 */
#include "platform/util/Utilita.h"
#include "platform/util/ValoreNumerico.h"

namespace pn {

QDate Utilita::FineMese(const QDate &data) const
{
    return QDate(data.year(), data.month(), data.daysInMonth());
}

QDate Utilita::CreaData(int giorno, int mese, int anno) const
{
    // months beyond December carry into the following years, days into the following months
    const int mesi = anno * 12 + (mese - 1);
    // Day 31 of month 14 of 2023 gives 24289 months, so 1 February 2024; 30 days later is 2 March
    // 2024.
    const QDate primo(mesi / 12, mesi % 12 + 1, 1);
    return primo.addDays(giorno - 1);
}

QDate Utilita::CreaDataMese(int giorno, int mese, int anno, int mesiDaAggiungere) const
{
    return CreaData(giorno, mese + mesiDaAggiungere, anno);
}

namespace {

// Numbers compare as numbers, dates as dates, everything else as text without regard to case.
int confrontaValori(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() == b.toDate() ? 0 : 1);
    // A value that cannot be read as a number, or a comparison that overflows, may throw; the pair
    // is then compared as text.
    try {
        const auto x = NumeroDaValore(a);
        const auto y = NumeroDaValore(b);
        if (x && y)
            return confronta(*x, *y);
    } catch (...) { }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

QVariant estremo(const QVariantList &valori, int verso)
{
    QVariant scelto;
    for (const QVariant &v : valori) {
        if (!v.isValid() || v.isNull())
            continue;
        // The strict comparison keeps the first of equal values; verso -1 turns the search into
        // one for the smallest. With no usable value the result stays an invalid QVariant.
        if (!scelto.isValid() || confrontaValori(v, scelto) * verso > 0)
            scelto = v;
    }
    return scelto;
}

} // namespace

QVariant Utilita::Massimo(const QVariantList &valori) const
{
    return estremo(valori, 1);
}

QVariant Utilita::Minimo(const QVariantList &valori) const
{
    return estremo(valori, -1);
}

QStringList Utilita::Dividi(const QString &testo, const QString &separatore) const
{
    // split would give one empty piece for an empty text; callers get an empty list instead.
    if (testo.isEmpty())
        return {};
    return testo.split(separatore.isEmpty() ? QStringLiteral(" ") : separatore);
}

QString Utilita::Unisci(const QStringList &parti, const QString &separatore) const
{
    return parti.join(separatore);
}

} // namespace pn
