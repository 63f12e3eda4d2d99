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

// Every entry of the year balances: debit equals credit in the company currency (`Importo`) and
// in the entry's own currency (`ImportoMon`).
QStringList ControllaQuadratura(DbConn &conn, const QString &chiave, int anno);

// Every account's progressives of the year (`PdcProg.ProgrDare`, `ProgrAvere`) equal the sums
// of its posted debit and credit lines; an account without lines has none.
QStringList ControllaProgressivi(DbConn &conn, const QString &chiave, int anno);

// The protocol numbers of each VAT register (register kind of the causal and prefix) in the
// year run 1…n without gaps or repeats, and the register's numerator (`LibriIva.NumDoc`, or
// `NumDocNC` for credit notes numbered apart) holds n.
QStringList ControllaProtocolli(DbConn &conn, const QString &chiave, int anno);

// The VAT progressives of each register and code over the VAT year (`IvaProg`) equal the taxable
// and tax of the VAT rows of the entries brought into them.
QStringList ControllaRegistriIva(DbConn &conn, const QString &chiave, int anno);

// The same per settlement period, and the receipts to be ventilated of each activity and period
// (`IvaProgPeriod.IncassiDaVent`) equal the taxable of the updated receipts ("CV" causals).
QStringList ControllaProgressiviIva(DbConn &conn, const QString &chiave, int anno);

// Each purchase that calls for companion registrations (intra-EU, reverse charge, non-EU import,
// with a chained causal) has them: the closing registration on its supplier, and the integration
// registration in the sales register whose VAT rows carry the purchase's tax; both balance and
// the linked customer they move nets to zero.
QStringList ControllaCollegate(DbConn &conn, const QString &chiave, int anno);

// The due dates of each invoice of the year add up to its amount to pay.
QStringList ControllaScadenze(DbConn &conn, const QString &chiave, int anno);

// Cash-basis VAT: each document's VAT detail equals its invoice's VAT rows, the VAT made due
// equals the share collected so far, and all of it once the one-year deadline has passed or the
// document is settled.
QStringList ControllaIvaCassa(DbConn &conn, const QString &chiave, int anno);

// All of the above, in that order.
QStringList ControllaLibri(DbConn &conn, const QString &chiave, int anno);

} // namespace pn::test
