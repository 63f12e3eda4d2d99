#pragma once

#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

// Undoes what bringing a registration into the cash-basis ledger did to its document, once the
// checks before the removal have passed and the payments held in the registration are gone. The
// invoice pass calls it at the registration's end, inside the registration's unit of work.
//
//   psMsgErr      the run's error text, only appended to;
//   plIdentif     `Identif` of the document: an invoice's own, or for a credit note the one of the
//                 invoice it corrects;
//   psNotaVar     `Causali.NotaVar` of the registration: "S" (any case) a credit note;
//   pdImpNota     a credit note's total as the checks handed it (line 1 of its registration);
//                 not used for an invoice;
//   ptProcConcDa, ptProcConcA   the insolvency procedure of the registration's counterpart, for
//                 the re-settlement (an invalid date or the empty date: none);
//   psSegnoPrinc  `Causali.SegnoPrinc` of the registration;
//   piAnno, plNumReg   the registration taken back, named by the failure texts.
//
// Both kinds first take the document's year-end charge back. An invoice then loses its VAT detail
// and its document row; a credit note is taken off the invoice's "ImpNotaVar" (the reverse of its
// booking, rounded to the company currency's decimals) and the invoice is settled again.
// True when done. False with a line appended: the one of the step that failed, or
// " Cancellazione testata: Impossibile disaggiornare registrazione " with "Anno: " and " Numero: "
// and then the reason (a document not in the ledger, or "Errore (n) - …": errors are trapped).
// A False leaves nothing of the call written.
bool CancDocCassa(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, const QString &psNotaVar,
    Valuta pdImpNota, const QDate &ptProcConcDa, const QDate &ptProcConcA, const QString &psSegnoPrinc,
    int16_t piAnno, int32_t plNumReg);

namespace testicancdoccassa {
inline const QString Testa
    = QStringLiteral(" Cancellazione testata: Impossibile disaggiornare registrazione ");
inline const QString DocumentoMancante = QStringLiteral("Documento per cassa non trovato (Identif ");
} // namespace testicancdoccassa

} // namespace pn
