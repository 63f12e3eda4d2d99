#pragma once

#include "autom/AcquistoCollegate.h"

#include <QString>
#include <cstdint>

namespace pn {

// The code that a partly non-deductible VAT code is written under in companion registrations:
// the code named by its `TabIva.CodSostScorp` when that exists, else the code itself. pbIndetr
// ends false when the replacement is found and is not itself partly non-deductible. A failed read
// is raised: a companion must not go on with a code it could not check.
QString LeggiIvaSostIndetr(const Contesto &ctx, SinkMessaggi &msg, const QString &psIva, bool &pbIndetr);

// True when the VAT rows of a companion registration go one per line rather than one per code:
// an accounting type other than "G", a receipts causal with "NoAccorri" "S", or the margin scheme.
bool RigheIvaPerRiga(const AcquistoCollegate &acq, const QString &psTipoCausale);

// The VAT rows of a companion registration, into the VAT table `LavoroCollegate::tabellaIva` names under
// (year, number), all booked on the linked customer (`TipoPartita` "3"): one per line after line 1 that
// carries a code (per line), or one per record of the purchase's summary (per code). A partly
// non-deductible code goes under its replacement code with no non-deductible values; a credit
// note negates every amount; an amount without a value is written as 0. True when every row was written;
// false, with the reason shown, when a row could not be written (the caller rolls back).
bool RigheIvaIntraCee(const LavoroCollegate &lav, int16_t piAnno, int32_t plNumReg, bool pbNotaCredito,
    const QString &psTipoCausale);
// The same for a reverse-charge registration: in the mixed mode "M" only the lines and codes that
// take part in the reverse charge.
bool RigheIvaRevCharge(const LavoroCollegate &lav, int16_t piAnno, int32_t plNumReg, bool pbNotaCredito,
    const QString &psTipoCausale);
// The same for a non-EU import registration: no code is ever replaced and the non-deductible
// values are kept, except those of a code whose `EsclBollato` blanks them (per code). The per-code
// rows follow the summary the registration's lines were built from (`LavoroCollegate::riepilogo`).
bool RigheIvaImportNoCee(const LavoroCollegate &lav, int16_t piAnno, int32_t plNumReg, bool pbNotaCredito,
    const QString &psTipoCausale);

} // namespace pn
