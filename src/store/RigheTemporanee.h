#pragma once

#include <QString>
#include <cstdint>

namespace pn {

class SinkMessaggi;
struct Contesto;

// The scratch table through which the grid may read an entry's lines.
QString TabellaDettTmp();

// The tag of one window's rows in the scratch table: its user, its workstation and the window,
// so that nobody else's copy of an entry is ever replaced or read.
QString EtichettaDettTmp(const QString &utente, const QString &terminale, const QString &finestra);

// Deletes every row of the scratch table under the tag, in a unit of work of its own.
void CancellaDettTmp(const Contesto &ctx, const QString &etichetta);

// Where the grid reads the entry's lines with the scratch table: the tag's rows are emptied and
// the entry's lines copied under it; the scratch table when the copy went through, the lines
// table when it failed (the copy tells the operator why).
QString SorgenteDettTmp(const Contesto &ctx, SinkMessaggi &msg, const QString &etichetta, int16_t anno,
    int32_t numReg, const QString &righe);

} // namespace pn
