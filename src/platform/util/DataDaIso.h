#pragma once

#include <QDate>
#include <QStringView>

namespace pn {

// The date at the head of a text as both engines store it ("YYYY-MM-DD", anything after it
// ignored), read without a format parser; an invalid date when the text does not begin so.
QDate DataDaIso(QStringView testo);

} // namespace pn
