#pragma once

// The books checked the way an accountant checks them: each check reads the tables with its own
// SQL and recomputes what they must hold from the entries' own figures, never through the
// program's posting, VAT or due-date engines. Each returns one Italian line per fault found,
// naming the entry, account, register or code and the two figures that differ; an empty list
// when the books hold. Amounts are compared in cents.

#include <QString>
#include <QStringList>

namespace pn {
class DbConn;
}

namespace pn::test {

// Every journal entry of the registration year balances: debit equals credit in the company
// currency (`Importo`) and in the entry's own currency (`ImportoMon`). A header without lines is
// not an entry yet and is passed over.
QStringList ControllaQuadratura(DbConn &conn, const QString &chiave, int anno);

// Every account's progressives of the year (`PdcProg.ProgrDare`, `ProgrAvere`) equal the sums
// of its posted debit and credit lines; an account without lines has none. Lines of opening
// entries (causal type "AP") make the opening balance (`SaldoIniziale`), which is left alone.
QStringList ControllaProgressivi(DbConn &conn, const QString &chiave, int anno);

// The protocol numbers of each VAT register (register kind of the causal and prefix, "." and
// blank alike) in the year of the registration date run 1…n without gaps or repeats, and the
// register's numerator (`LibriIva.NumDoc`) holds n. One numerator serves the journal, off-books
// and staging archives, so the numbers of all three are counted. A register whose credit-note
// numerator (`NumDocNC`) has moved numbers its credit notes (sales with main side credit,
// purchases with main side debit) as a series of their own.
QStringList ControllaProtocolli(DbConn &conn, const QString &chiave, int anno);

// The VAT progressives of each register and code over the VAT year (`IvaProg`) equal the taxable
// and tax of the VAT rows of the entries brought into them (`StatoIva` "A", or printed "S"/"E";
// entries registered in the year or the next, by their VAT year). A row's amount lies in the
// non-deductible pair and in exactly one class pair (ordinary, intra-EU, reverse charge, imports,
// deferred, split payment, deferred collected, haulage, cash-basis invoice); the "…Anno" pairs
// repeat part of another and the collected cash-basis pairs are collections, so neither counts.
// Rows of "CV" receipts, of causals whose rows skip their own progressive (`FattDett`) and rows
// without a code have no progressive row of their own.
QStringList ControllaRegistriIva(DbConn &conn, const QString &chiave, int anno);

// The same per settlement period (the VAT month, or its quarter unless the activity of the book
// settles monthly; an activity without a VAT summary settles quarterly, as the VAT runs read it),
// and the receipts to be ventilated of each activity and period (`IvaProgPeriod.IncassiDaVent`)
// equal the deductible taxable of the updated receipts ("CV" causals).
QStringList ControllaProgressiviIva(DbConn &conn, const QString &chiave, int anno);

// Each purchase that calls for companion registrations (intra-EU, reverse charge, non-EU import,
// with a chained causal) has them: the closing registration (same day, no protocol of its own,
// line 1 on the purchase's supplier carrying the purchase's protocol) and, when the chained causal
// is a sales one, the integration registration that the closing names by protocol on its customer
// line, whose VAT rows carry the purchase's tax (under mixed reverse charge, that of the codes
// marked for it); both balance and the linked customer they move nets to zero.
QStringList ControllaCollegate(DbConn &conn, const QString &chiave, int anno);

// The due dates of each invoice (or unpaid-bill registration) of the year with payment terms add
// up to its amount to pay: the balance of its customer or supplier (line 1's account) in the
// entry, less the VAT the buyer owes instead of the supplier (intra-EU, reverse charge) and less
// the withholding that the causal's withholding registration takes off the same account for the
// same document. Due dates in another currency than the entry's are compared in the company
// currency. Non-EU imports are left out (customs and supplier are paid apart); advances from the
// invoicing program are not taken off. Due dates of an entry that is gone or that opens none are
// told too. Once some of an invoice's due dates are paid, they may fall short of it (a due date
// closed at its payment for less keeps the amount paid), never exceed it.
QStringList ControllaScadenze(DbConn &conn, const QString &chiave, int anno);

// Cash-basis VAT: each document's VAT detail equals the deductible part of its invoice's VAT
// rows; the VAT of each code made due by collections equals the collected share of it (collected
// over the document total and its credit notes, a cent per collection and code allowed for the
// split's rounding); all of it is due, with the deadline rows, once the document is settled or
// its one-year deadline is no later than the last cash-basis update (`IvaRiep.IvaPerCassaUltAgg`);
// and the shares made due in the VAT year equal the collected cash-basis columns of the
// progressives.
QStringList ControllaIvaCassa(DbConn &conn, const QString &chiave, int anno);

// All of the above, in that order.
QStringList ControllaLibri(DbConn &conn, const QString &chiave, int anno);

} // namespace pn::test
