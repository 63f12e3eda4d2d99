/*
 * Shifts dates by calendar years through one helper, whose flag picks the day when 29 February is
 * missing from the target year.
 */
#include "store/SpostaAnni.h"

namespace pn {

namespace {

QDate sposta(const QDate &data, int anni, bool primoMarzo)
{
    if (!data.isValid())
        return {};
    const int anno = data.year() + anni;
    // 29 February 2024 plus 1 gives 1 March or 28 February 2025; plus 4 it stays 29 February 2028.
    if (data.month() == 2 && data.day() == 29 && !QDate::isLeapYear(anno))
        return primoMarzo ? QDate(anno, 3, 1) : QDate(anno, 2, 28);
    return QDate(anno, data.month(), data.day());
}

} // namespace

QDate SpostaAnni28Febbraio(const QDate &data, int anni)
{
    return sposta(data, anni, false);
}

QDate SpostaAnni1Marzo(const QDate &data, int anni)
{
    return sposta(data, anni, true);
}

} // namespace pn
