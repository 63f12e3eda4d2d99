#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
struct ContestoRipartIva;
class GestRecDat;
class SinkMessaggi;

// The VAT transfer registration: a journal entry of two lines, with the causal "CauCon.CauGirIva",
// that moves cash-basis VAT that fell due from the cash-basis VAT account to the ordinary sales or
// purchase VAT account (and back, for a negative amount). The document is the current row of the
// recordset `psRecDat`, on the run's document table. Both routines work on the journal archive
// inside the caller's unit of work and do nothing in a simulation.

// The reference to a document that the registration carries, at most 30 characters: prefix and
// "/" (none for the prefix "."), number, " del " or a blank, the date as dd/mm/yyyy, then
// "Rif.Doc." in front when it is short enough, else "Doc.", else its last 30 characters.
QString DescrAgg(const QString &preDoc, const QString &numDoc, const QDate &dataDoc);

// Writes, numbers and posts the registration of `pdImporto` (signed, company currency) dated
// `ptDataReg`: a sales document ("V", any case) moves it from the customers' cash-basis VAT
// account to sales VAT, any other from purchase VAT to the suppliers' cash-basis VAT account;
// line 1 takes the debit when the amount is zero or positive. The year goes to `piAnno` at once,
// the number finally used to `plNumReg`. True when posted (a notice of the posting goes to
// `corsa.avvisi`), or in a simulation, where the outputs are left alone. False when the posting
// failed: its errors are appended, and the caller's unit of work, which can then no longer commit,
// takes the registration back when it is rolled back.
bool CreaRegGiroIva(const Contesto &ctx, SinkMessaggi &msg, ContestoRipartIva &corsa, QString &psMsgErr,
    GestRecDat &pgRecDat, const QString &psRecDat, Valuta pdImporto, int16_t &piAnno, int32_t &plNumReg,
    const QDate &ptDataReg);

// Deletes the transfer registration (year, number); -100 for both takes the key kept on the
// document (`AnnoMovIva`, `NumRegMovIva`). A year of -1 or 0 means none. True when deleted,
// when there is none, in a simulation, and, with a notice in `corsa.avvisi`, when no entry has
// the key. The entry under the key is the transfer when it has the transfer causal or, after a
// change of that causal, the document's reference and its two lines on the document's transfer
// accounts. False, with the reason appended, when the entry under the key is not the transfer,
// when the journal or the VAT register state of the registration forbids the deletion, or when
// the reversal fails.
bool CancRegGiroIva(const Contesto &ctx, ContestoRipartIva &corsa, QString &psMsgErr, GestRecDat &pgRecDat,
    const QString &psRecDat, int16_t piAnno, int32_t plNumReg);

} // namespace pn
