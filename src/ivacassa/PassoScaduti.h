#pragma once

#include "ivacassa/AggIvaCassa.h"

#include <QString>

namespace pn {

class AvanzamentoElab;
struct Contesto;

// The expiry pass's selection on the run's document table, joined with the counterpart's
// insolvency-procedure dates. An update takes the open documents whose effective deadline lies in
// the run's range: the deadline moved to the end of the procedure that covers it (the company's
// own for a purchase document, the counterpart's otherwise; 2999-01-01 while the procedure has
// no end), and every open document once the cash-basis regime has ended by the run's last date.
// A de-update takes the settled documents charged at their deadline within the range: those that
// still hold year-end rows. In order of `Identif`; `condizione`, when given, is joined to its WHERE.
QString SelezioneScadutiCassa(
    const ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &condizione = {});

// The expiry pass of a cash-basis VAT run: each selected document, in a transaction of its own, is
// settled again by `AggSaldoDocCassa` (the VAT of its remainder charged once the run date has
// reached its deadline), or, in a de-update, loses its year-end charge and its transfer
// registration and is open again. A document that fails rolls back alone (its routine has
// appended its line) and the pass goes on; an unexpected error rolls back the document in hand,
// appends its line and ends the pass.
void AggIvaCassaScaduti(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
    QString &psMsgErr, AvanzamentoElab *avanzamento = nullptr);

} // namespace pn
