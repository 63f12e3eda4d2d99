#pragma once

#include "platform/db/Catalogo.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace pn {

// A field read by position (DbConn::Leggi) from a column of the catalogue of kind `tipo`, as the
// general recordset gives it (Null as Null): for a reader that takes its fields by position and
// must see what a recordset of the same statement would have shown.
QVariant ValoreLetto(const QVariant &grezzo, TipoCampo tipo);

// The same taken in one form, as a reader of the recordset takes it through Utilita's
// conversions: Null is the empty text or 0.
QString TestoLetto(const QVariant &grezzo);
int16_t InteroLetto(const QVariant &grezzo);
int32_t LungoLetto(const QVariant &grezzo);
double DoppioLetto(const QVariant &grezzo);
Valuta ImportoLetto(const QVariant &grezzo);

} // namespace pn
