#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;

// Small writes the header and the line editors make on an entry they show. Each runs in a unit
// of work of its own (a savepoint inside the caller's); tables are named as in the catalogue;
// a failure is raised with nothing written.

// Takes the entry out of VAT on a cash basis (`IvaPerCassa` = "N" on its header).
void TogliIvaPerCassa(const Contesto &ctx, const QString &tabellaTestate, int16_t anno, int32_t numReg);

// The amounts of a VAT line, in the entry's currency (…Mon) and in the management currency.
struct ImportiRigaIva
{
    Valuta ImportoMon, ImpostaMon, Importo, Imposta, ImpostaIndetrMon, ImpostaIndetr;
};
// Gives the line (by its level number) of an entry back the amounts it had.
void RipristinaImportiRiga(const Contesto &ctx, const QString &tabellaRighe, int16_t anno, int32_t numReg,
    int32_t rigLiv, const ImportiRigaIva &importi);

} // namespace pn
