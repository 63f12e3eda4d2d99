#pragma once

#include "iva/CalcoloIva.h"
#include "platform/util/Valuta.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class GestRecDat;

// The protocol and document references of the invoice, as the header shows them.
struct RiferimentiFattura
{
    QString osPreProt, osNumProt, osDataProt;
    QString osPreDoc, osNumDoc, osDataDoc;
};

// Writes the six references into the pending row of recordset `chiave`; an empty date is left
// unset.
void ScriviRiferimenti(GestRecDat &rd, const QString &chiave, const RiferimentiFattura &rif);

// An account of a line: its kind ("1" ledger, "2" supplier, "3" customer) and its three parts.
struct ContoRiga
{
    QString tipo;
    QString gruppo, mastro, conto;
    bool completo() const;
};

// A line the closing of the editor added by itself: its number and its account, so that a later
// attempt to close the same editor can take it out again instead of adding a second one.
struct RigaAutomatica
{
    int32_t rigReg = 0;
    ContoRiga conto;
};
using RigheAutomatiche = QList<RigaAutomatica>;

// Appends to the entry's working lines a line without VAT code on `conto`, side `segno`, with
// the two amounts and the entry's rate, numbered after the last line; its number is returned.
int32_t ScriviRigaAutomatica(const Contesto &ctx, const MovimentoIva &mov, const RiferimentiFattura &rif,
    const ContoRiga &conto, const QString &segno, Valuta importoMon, Valuta importo);

// Deletes the lines of `righe` that are still what was written (same number, same account, no
// VAT code) and empties the list. Lines the operator moved to another account stay.
void TogliRigheAutomatiche(const Contesto &ctx, const MovimentoIva &mov, RigheAutomatiche &righe);

} // namespace pn
