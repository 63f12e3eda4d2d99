#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class ComLock;
class SinkMessaggi;

// The due dates an entry pays, staged in `ScadPnApp` while the entry is edited and held in
// `Scadenze` (`Utente` = the user, `FlStato` "4") so that no other workstation pays them meanwhile.
// A staged row whose `Modif` is Null holds its due date; "*" means someone else held it when it
// was staged: it is shown, never paid, never released by this entry.

// `RigLiv` of a staged row attached to no line.
inline constexpr int32_t RigLivNessuna = 9999999;

// The user the holds are taken under: the context's, else the host's.
QString UtenteScadenze(const Contesto &ctx);

// Deletes the entry's staged rows. Errors pass to the caller.
void CancScadApp(const Contesto &ctx, int16_t piAnno, int32_t plNumReg,
    const QString &psFilePNPagScadApp = QStringLiteral("ScadPnApp"));

// Whether the document's due dates are to be staged for the entry: 1 when the entry has none of
// them staged (load them), 0 when it has (open the window on them), -1 after an error (shown).
// When other entries hold due dates of the document the operator is told by whom; they stay
// theirs, and loading the document holds only what is free.
int16_t ContaScadDoc(const Contesto &ctx, SinkMessaggi &msg, const QString &psFilePNPagScadApp,
    int16_t piAnno, int32_t plNumReg, const QString &psPrefisso, const QString &psNumDoc,
    const QDate &ptDataDoc);

// Stages the open due dates of a document (its account and currency; not paid, in no bank
// remittance list), oldest first, holding each one that is free with one conditional update, and
// allocates `pcImporto` over the held ones for line `plRigLiv` (0: attached to no line). A due date
// held by someone else is staged with `Modif` "*" and nothing allocated. The unit of work first finds
// the entry's lock held through `psHandle` (ComLock::Detiene). True when due dates were staged; False
// when the document has none open or after an error (shown, nothing staged: a lock no longer this
// program's is its sentence, and the handle says so, ComLock::NonPiuTenuto). The due dates are read
// `righePerPagina` at a time.
bool CaricaScadDocInApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    const QString &psFilePNScad, const QString &psFilePNPagScadApp, const QString &psPrefisso,
    const QString &psNumDoc, const QDate &ptDataDoc, const QString &psMoneta, int16_t piAnno,
    int32_t plNumReg, const QString &psGruppo, const QString &psMastro, const QString &psConto,
    Valuta pcImporto, int32_t plRigLiv, int32_t righePerPagina = 500);

// Stages, for an entry reopened for change, every due date (in the entry's currency) of every
// document of which the entry paid a due date: "C" those it paid, "*" those paid by another
// registration, "A" the open ones. A staging left behind by the entry is released first. True
// when done (nothing found included); False after an error (shown, nothing staged).
bool CaricaScadPagInApp(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psFilePNScad, const QString &psFilePNPagScadApp, const QString &psMoneta,
    int32_t righePerPagina = 500);

// Detaches the staged payments of one line: `RigLiv` 0, nothing paid, "A". The holds stay.
void AzzeraPagScadRiga(const Contesto &ctx, const QString &psFilePNPagScadApp, int16_t piAnno,
    int32_t plNumReg, int32_t plRigLiv);

// Releases the due dates this entry's staging holds and empties the staging. Holds of others
// (rows "*") are left alone. Errors pass to the caller.
void RilasciaScadApp(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad,
    const QString &psFilePNPagScadApp);

// The same for the staged due dates of another account than the one given, the customer or
// supplier the entry now names: what it paid of another account's due dates is not its own any
// more. The other rows stay as they were. Errors pass to the caller.
void RilasciaScadAppAltroConto(const Contesto &ctx, int16_t piAnno, int32_t plNumReg,
    const QString &psFilePNScad, const QString &psFilePNPagScadApp, const QString &psGruppo,
    const QString &psMastro, const QString &psConto);

// The forms on the program's context and messages.
int16_t ContaScadDoc(const QString &psFilePNPagScadApp, int16_t piAnno, int32_t plNumReg,
    const QString &psPrefisso, const QString &psNumDoc, const QDate &ptDataDoc);
void RilasciaScadApp(
    int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad, const QString &psFilePNPagScadApp);

namespace scadenze {
// The due-date table and the staging table named by a caller, as the catalogue spells them;
// anything else is refused, since the names go into the statements.
QString TabellaScadenze(const QString &nome);
QString TabellaStaging(const QString &nome);
// A document column equal to a value, finding the empty value however it was stored.
QString DataUgualeOVuota(const QString &colonna, const QDate &data);
} // namespace scadenze

} // namespace pn
