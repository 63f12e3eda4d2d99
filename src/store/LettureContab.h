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

// The two flags of a causal in `Causali`: `pbNonVendita` true when its `TipoCausale` is not "V"
// (any case; "VS" is not "V"), `pbCoPartVuota` true when its `CoPartGruppo` is Null, empty or
// blank; both false for a causal that does not exist. Answers `pbNonVendita`. An error is shown
// in the common error box and answers false, the flags keeping the false they were given first.
// `pbEsiste`, when given, receives whether the causal was found (false after an error).
bool LeggiTipoCausale(const Contesto &ctx, SinkMessaggi &msg, const QString &psCausale, bool &pbNonVendita,
    bool &pbCoPartVuota, bool *pbEsiste = nullptr);
bool LeggiTipoCausale(const QString &psCausale, bool &pbNonVendita, bool &pbCoPartVuota);

// Which of the due dates filed under a protocol an entry owns: those of its customer or supplier
// (kind "3" customer or "2" supplier, and account), and of an unpaid item (`Insoluto` "S") only
// when the entry records one.
struct ScadenzeProprie
{
    QString tipo;
    QString gruppo, mastro, conto;
    bool insoluto = false;
};

// Gives the due dates filed under an entry's protocol (registration year, prefix, number, date)
// the entry's final number `plNumReg` (as its due dates carry it: negated in the staging archive),
// so that those another program of the suite wrote follow the entry. Only the entry's own move
// (see ScadenzeProprie): the sales and the purchase register, or two customers, may share a prefix
// (often empty), a number and a date, and an unpaid item's registration may repeat the invoice's
// protocol. A due date whose number names another registration of any archive stays with it;
// those without a number, or with one that names none, are taken. An empty prefix also finds the
// Null it is stored as, an empty date too. Without a protocol number or a counterpart nothing is
// filed under the entry and nothing changes; so does no match. It writes in the caller's unit of
// work; errors are raised.
void AggNumRegScad(const Contesto &ctx, int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt,
    const QVariant &pvDataProt, int32_t plNumReg, const ScadenzeProprie &proprie);
void AggNumRegScad(int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt, const QVariant &pvDataProt,
    int32_t plNumReg, const ScadenzeProprie &proprie);

// True when a journal line 1 (always `MovPnDett`) carries the document (prefix, number, date as
// typed in a date box) on the account. Errors are raised.
bool VerifDocDoppio(const Contesto &ctx, const QString &psPreDoc, const QString &psNumDoc,
    const QString &psDataDoc, const QString &psGruppo, const QString &psMastro, const QString &psConto);
bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto);

} // namespace pn
