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

// True when a journal line 1 (always `MovPnDett`) carries the document (prefix, number, date as
// typed in a date box) on the account. Errors are raised.
bool VerifDocDoppio(const Contesto &ctx, const QString &psPreDoc, const QString &psNumDoc,
    const QString &psDataDoc, const QString &psGruppo, const QString &psMastro, const QString &psConto);
bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto);

} // namespace pn
