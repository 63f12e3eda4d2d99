#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// Small questions of the posting and of the header's write step to the company database of the
// context. Every value goes into the statements through the typed formatter. Each has a form
// without context, on the program's own context and messages.

// True when the account exists in `PianoConti` and its `BeneServizio` is "C" (any case). An
// error is shown in the common error box and answers False.
bool LeggiBeneServizio(const Contesto &ctx, SinkMessaggi &msg, const QString &psGruppo,
    const QString &psMastro, const QString &psConto);
bool LeggiBeneServizio(const QString &psGruppo, const QString &psMastro, const QString &psConto);

// Reads the causal: pbNonVendita is True when its `TipoCausale` is not "V" (only "V" itself,
// any case, counts as the sales type: "VS" is not), pbCoPartVuota when its `CoPartGruppo` is
// empty (Null or blank). A missing causal leaves both False. The result is pbNonVendita. An error
// is shown in the common error box and answers False, the outs keeping what they held.
// Note for the posting: its "chained causal is a sales causal" flag is the negation of
// pbNonVendita for an existing causal.
bool LeggiTipoCausale(const Contesto &ctx, SinkMessaggi &msg, const QString &psCausale, bool &pbNonVendita,
    bool &pbCoPartVuota);
bool LeggiTipoCausale(const QString &psCausale, bool &pbNonVendita, bool &pbCoPartVuota);

// Gives the entry's due dates, recorded under its protocol (year, prefix, number, date) and its
// old registration number plNumRegVecchio, the entry's final number plNumReg. Only the entry's
// own due dates move: another register's entry with the same empty prefix, number and date keeps
// its own. No match changes nothing. Errors are raised.
void AggNumRegScad(const Contesto &ctx, int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt,
    const QVariant &pvDataProt, int32_t plNumRegVecchio, int32_t plNumReg);
void AggNumRegScad(int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt, const QVariant &pvDataProt,
    int32_t plNumRegVecchio, int32_t plNumReg);

// True when a journal line 1 (always `MovPnDett`) carries the document (prefix, number, date as
// typed in a date box) on the account. Errors are raised.
bool VerifDocDoppio(const Contesto &ctx, const QString &psPreDoc, const QString &psNumDoc,
    const QString &psDataDoc, const QString &psGruppo, const QString &psMastro, const QString &psConto);
bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto);

} // namespace pn
