#pragma once

#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

class CampiRiga;

// Books one VAT row of the invoice pass's selection (`riga`: "Causali.NotaVar",
// "MovPnTes.…", "MovPnIva.Iva", "MovPnIva.RigaIva") into the VAT detail of document `plIdentif`:
// an invoice's amounts into `Imponibile` and `Imposta` of the code's row (created by its first row
// of that code), a credit note's into `ImponibileVar` and `ImpostaVar` (the row created with zero
// invoice amounts when the invoice lacks the code). False after appending one line to `psMsgErr`;
// errors are trapped into that line.
bool AggDettCassa(ContestoIvaCassa &run, QString &psMsgErr, const CampiRiga &riga, int32_t plIdentif,
    Valuta puImponibile, Valuta puImposta);

// Adds the amounts (a credit note's, negated by the caller) to the variations of the code's row of
// document `plIdentif`; a code without a row changes nothing. False after appending one line.
bool DecrDettCassa(ContestoIvaCassa &run, QString &psMsgErr, const CampiRiga &riga, int32_t plIdentif,
    Valuta puImponibile, Valuta puImposta);

} // namespace pn
