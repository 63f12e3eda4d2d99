#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// The registrations of one invoice under VAT on a cash basis (the invoice, its collections or
// payments, its credit notes) are brought into the VAT progressives and taken out of them in the
// order of registration date and number.

// A cash-basis line of the entry: the account it stands on and the document it refers to.
struct RigaOrdineIvaCassa
{
    QString gruppo, mastro, conto;
    QString preDoc, numDoc;
    QVariant dataDoc;
};

// A registration of the same invoice that breaks the order.
struct RegistrazioneFuoriOrdine
{
    int16_t anno = 0;
    int32_t numReg = 0;
    QDate dataReg;
};

// The registrations on the line's account that block the shown entry: for a de-update the later
// ones already updated, for an update (`pbRiagg`) the earlier ones not updated as well. Later
// means a later registration date, or the same date and a higher number; a later cash-basis
// credit note whose line 1 refers to the document counts as a later registration.
QString SelezioneFuoriOrdine(
    const RigaOrdineIvaCassa &riga, const QDate &dataReg, int32_t numReg, bool pbRiagg);

// The first registration that blocks the entry (year, number, registration date), looked up for
// each of its cash-basis lines in the order the database returns them; nothing when none does.
// Always on the journal's tables. Errors are raised.
std::optional<RegistrazioneFuoriOrdine> CercaFuoriOrdine(
    const Contesto &ctx, int16_t anno, int32_t numReg, const QDate &dataReg, bool pbRiagg);

// The refusal that names the blocking registration, "precedente ... non" when it comes before the
// entry, "successiva ... già" otherwise.
QString TestoFuoriOrdine(const RegistrazioneFuoriOrdine &r, const QDate &dataReg, int32_t numReg);

} // namespace pn
