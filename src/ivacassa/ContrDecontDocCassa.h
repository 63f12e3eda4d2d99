#pragma once

#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

class CampiRiga;
class GestRecDat;

// Whether the registration whose first row of the invoice pass's selection is `riga` may be taken
// out of the ledger. It finds the document (for a credit note the one of the invoice
// it corrects) into `plIdentif` (-1 when none) and refuses, appending one line to `psMsgErr`: when
// there is no document; for an invoice, while an updated credit note weighs on it; for a credit
// note, while a later operation on the document is still updated; while collections of other
// registrations stand on the document (for a credit note: those recorded through credit notes);
// for a credit note without its line 1. A passing credit note hands back its total in management
// currency in `pdImpNota`. Errors are trapped into the line. Nothing is written; the document is
// looked up through `pgRecDat`.
bool ContrDecontDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat,
    const CampiRiga &riga, int32_t &plIdentif, Valuta &pdImpNota);

} // namespace pn
