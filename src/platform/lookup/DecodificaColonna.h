#pragma once

#include <QString>
#include <QVariant>

class QAbstractItemView;

namespace pn {

// The library's decodings of fixed values, for a grid column that holds a code and shows its
// meaning. "TipoCompetenza", the accrual kind of a line: "G" "Giornaliera", "M" "Mensile", empty
// for none. A value the decoding does not know, or a decoding not known, is shown as it stands.
QString TestoDecodifica(const QString &psDecodifica, const QVariant &pvValore);

// Shows the column `piColonna` of the grid through the decoding: the value stays as stored, the
// cell shows its text. Called again (the columns laid out anew), the decoding moves to the column
// given; -1 takes it off the grid.
void DecodificaColonna(QAbstractItemView *griglia, int piColonna, const QString &psDecodifica);

} // namespace pn
