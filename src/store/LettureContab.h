#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace pn {

class DbConn;

// Small questions of the posting and of the header's write step to the company database (or to
// the connection given). Every value goes into the statements through the typed formatter.

// True when the account exists in `PianoConti` and its `BeneServizio` is "C" (any case). An
// error is shown in the common error box and answers False.
bool LeggiBeneServizio(const QString &psGruppo, const QString &psMastro, const QString &psConto,
    DbConn *conn = nullptr, const QString &chiaveConn = {});

// Reads the causal: pbNonVendita is True when its `TipoCausale` is not "V" (only "V" itself,
// any case, counts as the sales type: "VS" is not), pbCoPartVuota when its `CoPartGruppo` is
// empty (Null or blank). A missing causal leaves both False. The result is pbNonVendita. An error
// is shown in the common error box and answers False, the outs keeping what they held.
// Note for the posting: its "chained causal is a sales causal" flag is the negation of
// pbNonVendita for an existing causal.
bool LeggiTipoCausale(const QString &psCausale, bool &pbNonVendita, bool &pbCoPartVuota,
    DbConn *conn = nullptr, const QString &chiaveConn = {});

// Gives the due dates recorded under a protocol (year, prefix, number, date) the entry's
// registration number. No match changes nothing. Errors are raised.
void AggNumRegScad(int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt, const QVariant &pvDataProt,
    int32_t plNumReg, DbConn *conn = nullptr, const QString &chiaveConn = {});

// True when a journal line 1 (always `MovPnDett`) carries the document (prefix, number, date as
// typed in a date box) on the account. Errors are raised.
bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, DbConn *conn = nullptr,
    const QString &chiaveConn = {});

} // namespace pn
