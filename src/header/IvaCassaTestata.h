#pragma once

#include "store/IvaCassaRegistrazione.h"

#include <QString>
#include <functional>
#include <optional>

namespace pn {

// What the header's VAT-on-cash-basis flag of an invoice depends on: the boxes, the causal, the
// counterpart and the settings of the regime. Dates are texts as the boxes and settings give them.
struct DatiIvaCassaTestata
{
    QString cosaCambiato; // "Causale", "ClieForn", "DataReg", "PreProt", "PeriodoIva", "AnnoIva", "DatiRif"
    bool fattura = false; // the causal has invoice lines
    QString ivaCassaAttiva; // "N" none, "A" per activity, else company-wide
    QString ivaPerCassaDa, ivaPerCassaA; // the company's regime
    QString riepIvaCassaDa, riepIvaCassaA; // the activity's regime
    QString causale, clieForn, dataReg, preProt; // txt(40), txt(150), txt(30), txt(70)
    bool dataRegErrata = false;
    QString mesePeriodo, annoPeriodo; // txt(160), txt(170)
    bool periodoErrato = false; // one of the two boxes is in error
    QString tipoCausale, tipoReg, notaVar;
    QString intraCee, revCharge, importNoCee, importAutRsm, fattDett, regimeMargine;
    bool splitPay = false;
    QString ivaCassaDisabil, partIva; // of the counterpart
    QString procConcDa, procConcA; // the counterpart's insolvency procedure
    QString dittaProcConcDa, dittaProcConcA; // the company's own
    QString preDocRif, numDocRif, dataDocRif; // txt(1430), txt(1440), txt(1450)
};

// The flag worked out again: nothing when it keeps its value, else ticked or cleared. The document
// check is asked only when the flag depends on it.
std::optional<bool> IvaPerCassaDaImpostare(
    const DatiIvaCassaTestata &d, const std::function<QString(const DocumentoIvaCassa &)> &documento);

} // namespace pn
