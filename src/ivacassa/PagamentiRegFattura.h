#pragma once

#include "ivacassa/ContestoIvaCassa.h"

#include <QString>
#include <cstdint>

namespace pn {

// The payments held in the registration of a cash-basis invoice or credit note: its journal lines
// after line 1 flagged "IvaPerCassa" "S" (any case), which collect or pay the document inside the
// registration itself. The invoice pass calls these once per registration at its end, inside the
// registration's unit of work.
//
// Arguments of both:
//   psMsgErr    the run's error text, only appended to;
//   plIdentif   `Identif` of the document: the invoice's own, or for a credit note the one of the
//               invoice it corrects;
//   piAnno, plNumReg   the registration (`MovPnTes.Anno`, `MovPnTes.NumReg`);
//   piAnnoPer, piPeriodo   the VAT year and settlement period in which the held lines count;
//   conRigheTenute   False when the caller's own selection showed that the registration holds no
//               such line: they are not read again.
//
// True when every held line was handled, also when there is none. False with the reason appended:
// " Impossibile inserire Pagamenti da reg. fattura per registrazione " (or "cancellare") with the
// year and number and "Problemi nell'identificazione riga di testata inserita" for a document not
// in the ledger, or "Errore (n) - …" for an error (errors are trapped); or the line of the
// collection routine that failed. A False leaves nothing of the call written.

// Records each held line as a collection of the document itself ("IncNotaVar" "N"), with the
// document date as its date and the document's "DataSaldo" as its deadline, the amount and side
// as the line has them.
bool InsPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, int16_t piAnno,
    int32_t plNumReg, int16_t piAnnoPer, int16_t piPeriodo, bool conRigheTenute = true);

// Removes the collection of each held line, handing the removal the insolvency-procedure dates of
// the line's account (none when the account is missing from the chart of accounts).
bool CancPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, int16_t piAnno,
    int32_t plNumReg, int16_t piAnnoPer, int16_t piPeriodo, bool conRigheTenute = true);

namespace testipagregfattura {
inline const QString Inserire
    = QStringLiteral(" Impossibile inserire Pagamenti da reg. fattura per registrazione ");
inline const QString Cancellare
    = QStringLiteral(" Impossibile cancellare Pagamenti da reg. fattura per registrazione ");
inline const QString TestataMancante
    = QStringLiteral("Problemi nell'identificazione riga di testata inserita");
} // namespace testipagregfattura

} // namespace pn
