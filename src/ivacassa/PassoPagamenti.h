#pragma once

#include "ivacassa/AggIvaCassa.h"

#include <QDate>
#include <QString>

namespace pn {

class AvanzamentoElab;
struct Contesto;

// The reference date of the order checks of a payment pass: the latest registration date of the
// updated registrations with a cash-basis line and a causal of type "G"; 1 January 1980 when
// there is none.
QDate UltDataPagamenti(const Contesto &ctx);

// The payment pass's selection: one row per cash-basis line of the registrations in the date range
// whose causal writes no VAT register and whose account is in the chart of accounts, not yet
// updated for an update, updated ("A") for a de-update, any state in a recompute; a number range
// names registrations of its own year only (`piAnnoReg`, else the year of `psDataDa`). In order of
// payment date (the collection date, else the registration date), number and line; all reversed
// for a de-update, so that later payments are taken out first.
// `condizione`, when given, is joined to its WHERE.
QString SelezionePagamentiCassa(const ArgomentiIvaCassa &arg, const QString &condizione = {});

// The payment pass of a cash-basis VAT run. Each selected registration, in a transaction of its
// own, is marked ("A" for a real update, Null for a real de-update, "T" for a simulated update,
// unchanged by a simulated de-update) and each of its lines finds the document it pays, is checked
// for the order of the operations on it when a credit note weighs on the document or the
// registration is not later than `UltDataPagamenti`, and, when the payment still moves VAT (on or
// before the deadline, or inside an insolvency procedure), is recorded on the document or removed
// from it in its settlement year and period. A line that fails rolls back its whole registration
// with one line in `psMsgErr`, and the pass goes on with the next registration; an unexpected
// error (the commit of the last registration included) rolls back the registration in hand,
// appends its line and ends the pass.
void AggIvaCassaPagamenti(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
    QString &psMsgErr, AvanzamentoElab *avanzamento = nullptr);

// The settlement year of a payment of `ptDataPag` on a document of VAT year and month `piAnnoIva`,
// `piPeriodoIva` dated `ptDataDoc`, and the date whose period it takes: the first day of the
// document's VAT month when paid in it, the payment date when paid on or after the document date,
// else the document date.
int16_t AnnoLiquidazionePagamento(const QDate &ptDataPag, int16_t piAnnoIva, int16_t piPeriodoIva,
    const QDate &ptDataDoc, QDate &ptDataPeriodo);

// The words of the run's operation in its error texts.
QString OperazioneIvaCassa(const ContestoIvaCassa &run);

namespace testipagamenti {
inline const QString SenzaDocumento
    = QStringLiteral(" Impossibile inserire Pagamento per registrazione per documento ");
inline const QString FuoriOrdine = QStringLiteral(" Impossibile inserire Pagamento per documento ");
inline const QString NonAggiornata
    = QStringLiteral(" perchè la registrazione della fattura a cui si riferisce non è aggiornata");
} // namespace testipagamenti

} // namespace pn
