#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// Operations on the lines of one entry in a working lines table (the tax moved into and out of the
// line amounts also in an archive's own, see TabellaRigheScritte) (`MovPnDettApp`,
// `MovPNDettFittApp`, `MovPNDettFattApp`): the invoice editor's VAT summary, the tax moved into
// and out of the line amounts, the automatic VAT line taken away, the last line number and the
// amounts of line 1. Every write runs in a unit of work of its own, nested in the caller's.

// The working lines table named, spelt as the archives give it (the name compares without regard
// to case); any other name raises error 5 before anything is read or written.
QString TabellaRigheLavoro(const QString &psTabella);
// The same for a lines table a new entry is written into: a working one, or an archive's own,
// where an entry written and posted in one unit of work goes straight.
QString TabellaRigheScritte(const QString &psTabella);

// The query that sums the entry's lines by VAT code, one row per code: `Iva`, `TotImportoMon`,
// `TotImporto`, `TotImpostaMon`, `TotImposta`, `TotImpostaIndetrMon`, `TotImpostaIndetr`,
// `ValForzatura`, `ValTipoIva`, `ValAliquota`, `ValRevCharge`, `SbiancaIndetrIva`,
// `ValPercNonDetr` and `ValVentilazione` (management-currency amount plus tax of the lines whose
// account is a ventilation account and whose code carries tax). Lines without a code, or with a
// code that `TabIva` does not know, are left out; a line whose account is not in the chart
// counts, with no ventilation. It builds the text only.
QString SqlRiepIva(int16_t piAnno, int32_t plNumReg, const QString &psTabella);

// Adds ("+") or takes out ("-") the non-deductible VAT (AggImpIndetr) or the whole tax
// (AggImpImposta) to or from both amounts of every line of the entry that has a VAT code and is
// not an automatic VAT line (`Forzatura` "I"); a Null `Forzatura` is an ordinary line. A line
// whose tax is Null keeps its amounts. Any other operator raises error 5; a failing statement
// raises its error, with nothing changed.
void AggImpIndetr(
    const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella, const QString &psOper);
void AggImpImposta(
    const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella, const QString &psOper);

// Takes the non-deductible VAT (pbIndetr) and the tax (pbImposta) out of the lines, then deletes
// line plRigReg (nothing is deleted when it is not greater than 0), all in one unit of work.
// True when done; on any failure the error is shown, nothing is changed and the result is False.
bool CancRigaIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg, int32_t plRigReg,
    const QString &psTabella, bool pbIndetr, bool pbImposta);

// The highest line number of the entry, of the automatic VAT lines only with pbSoloForz; with
// pbSucc the number after it. No line: 1 with pbSucc, else 0. A failing query raises its error.
int32_t LeggiUltRigReg(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    bool pbSucc, bool pbSoloForz);

// Writes both amounts of line 1, the customer's or supplier's. True when the statement ran
// (also when the entry has no line 1); on a failure the error is shown and the result is False.
// The sums of the entry's working lines by side, in the entry's currency and in the company's.
struct SommeLati
{
    Valuta dareMon, avereMon, dare, avere;
};
SommeLati SommeLatiRighe(const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg);

bool AggImpRiga1(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, Valuta puImportoMon, Valuta puImporto);

} // namespace pn
