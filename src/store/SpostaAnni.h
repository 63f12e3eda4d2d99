#pragma once

#include <QDate>

namespace pn {

// A date moved by whole calendar years (back when `anni` is negative), keeping day and month. The
// two rules differ only for 29 February in a year that has none. An invalid date stays invalid.

// 29 February becomes 28 February: the shift of the fiscal years.
QDate SpostaAnni28Febbraio(const QDate &data, int anni);

// 29 February becomes 1 March: the one-year expiry of an invoice under VAT on a cash basis.
QDate SpostaAnni1Marzo(const QDate &data, int anni);

} // namespace pn
