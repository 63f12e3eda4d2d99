#pragma once

#include <QString>
#include <QVariant>

namespace pn {

// The library's decodings of fixed values, for a grid column that holds a code and shows its
// meaning. "TipoCompetenza", the accrual kind of a line: "G" "Giornaliera", "M" "Mensile", empty
// for none. A value the decoding does not know, or a decoding not known, is shown as it stands.
QString TestoDecodifica(const QString &psDecodifica, const QVariant &pvValore);

} // namespace pn
