#pragma once

#include "store/ContabMovPn.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

struct Contesto;
class SinkMessaggi;
class ComLock;
class ErroreVb;

// The working-copy cycle of an entry. The line editors never change a posted entry in place: the
// entry is locked, its lines are copied into its archive's working table, the editors change
// only those rows, and the commit takes the old postings back and posts the entry again from
// the working tables, all in one unit of work. The lock steps, in the order they are written:
// "0" and "1" (or "B" and "C") when loading, "9" and "A" when a lock taken at saving is reused,
// "2" and "3" inside the commit, "6" before a delete.

// The points of a commit, each reached with its writes done and its unit of work still open.
enum class FaseCommit {
    Passo2, // step "2" written
    Storno, // the old postings taken back
    Passo3, // step "3" written
    Contabilizzato, // the entry posted again, just before the unit of work is committed
    Pagamenti, // the staged due-date payments written (commit of the lines editor)
};

// What a commit lets its caller watch or replace.
struct AgganciCommit
{
    std::function<void(FaseCommit)> dopo; // called at each point
    ScrittoreScadenze scriviScadenze; // the writer of the due dates; `ScriviScadenze` when empty
    // The lock row was written in the caller's unit of work, still open, and `dopo` releases it
    // at Contabilizzato: nobody can ever see its step "3", which is then not written.
    bool passo3Superfluo = false;
};

// Locks the entry and loads its lines into the working table:
// - with piLivello above 1 the lock taken at saving is reused: step "9", the load, step "A";
// - otherwise, for a number above 0, a new lock (kind psTipoGest, step psStatoIni); the user's
//   own lock left at step "1" by a program gone (ComLock) is taken back with the working rows
//   found, untouched, and by a load whose first step is "0" one left at that step (nothing written
//   under it but the lock) is taken back and loaded as a new lock is; such a lock at any other step is
//   refused with "La Registrazione (anno: … - Num.: …) è in uso da:"; the step taken back goes to
//   `psPassoRipreso` (when given) before `pvAggiungi` runs, empty for any other lock; an entry whose header
//   is no longer in its archive (deleted elsewhere since it was shown) is refused with "… non esiste più …"
//   and its new lock released at once;
// - the load empties the working table of the entry and copies its lines (none for a new entry,
//   pbNuovo) and, with pbScad, stages the due dates it pays; then the final step, psStatoFin.
// The load and the final step are one unit of work, which first finds the lock held through the
// handle (ComLock::Detiene), with `pvAggiungi` (when given) run inside it before the final step: the rows a
// new entry's lines begin with, which then never miss from an entry at that step, however the program stops.
// True when the lock is held and the rows are loaded. On failure (told to the operator) nothing of the load
// stays, and a lock this call took is released.
bool CaricaMovInApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t piAnno,
    int32_t plNumReg, const QString &psFileDett, const QString &psFileDettApp, int16_t piLivello,
    QString &psHandle, const QString &psStatoIni, const QString &psStatoFin, bool pbScad,
    const QString &psFileScad, const QString &psFileScadApp, const QString &psMoneta,
    const QString &psTipoGest, bool pbNuovo, const std::function<void()> &pvAggiungi = {},
    QString *psPassoRipreso = nullptr);

// Commits an entry's working copies: with pbEsiste step "2" and the reversal of its postings
// (header kept), then step "3" and the posting from the working tables (which removes the
// working rows), in one unit of work nested in the caller's. 0 when posted; 1 otherwise, after
// the reason was shown: then nothing of the archive and of the lock has changed and the working
// rows are still there, so that the operator can try again. With `annidata` set to `Unita` the
// unit joins the caller's, for a caller that on failure rolls back its whole unit and reads the
// lock's step again: until then the step the handle read is the one the failed unit wrote.
int16_t AggMovDaApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t piAnno,
    int32_t plNumReg, const QString &psFileTes, const QString &psFileDettApp, const QString &psFileIvaApp,
    bool pbCreaScad, QString &psHandle, bool pbEsiste, const QString &psTipoArcPn,
    const AgganciCommit &agganci = {}, Annidata annidata = Annidata::Savepoint);

// After the commit of an entry's posting failed with the server link lost on the way
// (EsitoConfermaIncerto): reads, once the link is back, whether the posting went through; it
// removes the working rows of the entry in its own unit of work, so none left means posted. True
// when posted, and the operator is told so through `msg`; otherwise raises the error to show: that
// the entry was not saved, or the commit's own error when the link is not back yet.
bool ContabilizzazioneAvvenuta(const Contesto &ctx, SinkMessaggi &msg, const ErroreVb &confermaPersa,
    int16_t piAnno, int32_t plNumReg, const QString &psFileDettApp);

// The tables of an entry's working copy: its working lines, its VAT working rows and, when it stages
// the due dates it pays (the journal archive), the due dates and their staging. An empty name
// stands for a part the entry has not.
struct CopiaDiLavoro
{
    QString righeApp;
    QString ivaApp;
    QString scadenze;
    QString pagScadApp;
};

// Deletes the working copy of entry (piAnno, plNumReg), releasing the due dates its staged payments
// held, in one unit of work nested in the caller's, once ComLock::Detiene has found in it that this
// program holds the entry's lock through the handle: otherwise nothing is deleted and the refusal
// (errori::BloccoNonTenuto) is raised. False, nothing deleted, for a table that is no working table
// (told once the unit is over). Errors pass to the caller.
bool CancellaCopiaDiLavoro(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    int16_t piAnno, int32_t plNumReg, const CopiaDiLavoro &copia);

// Releases the lock held through the handle and forgets the handle.
void SbloccaMov(ComLock &blocchi, QString &psHandle);

// Takes the lock (step "1") of a registration the program has just written in the open unit of
// work, so that no one edits it before it is posted; `psHandle` receives the lock's handle.
// False when the lock was refused.
bool BloccaNuovoMov(
    ComLock &blocchi, const QString &psTipoGest, int16_t piAnno, int32_t plNumReg, QString &psHandle);

// Before an entry is deleted: a new lock at step "6", then in one unit of work the reversal of
// its postings (header kept) and, outside the off-books archive, the deletion of its due dates
// (number negated in the staging archive). 0 when done, the lock left held for the caller to
// release after deleting the header; 1 when the lock is refused or the reversal fails; the
// error's number after any other failure. On failure nothing is deleted and a lock this call
// took is released; a lock refused because somebody holds it puts who (ComLock::Chi) in
// `psInUsoDa` when given.
int16_t DisaggMovimento(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t piAnno,
    int32_t plNumReg, QString &psHandle, const QString &psTipoArcPn, const QString &psTipoGestMovPN,
    QString *psInUsoDa = nullptr);

// The forms on the program's context, messages and locks.
bool CaricaMovInApp(int16_t piAnno, int32_t plNumReg, const QString &psFileDett, const QString &psFileDettApp,
    int16_t piLivello, QString &psHandle, const QString &psStatoIni, const QString &psStatoFin, bool pbScad,
    const QString &psFileScad, const QString &psFileScadApp, const QString &psMoneta,
    const QString &psTipoGest, bool pbNuovo, const std::function<void()> &pvAggiungi = {},
    QString *psPassoRipreso = nullptr);
int16_t AggMovDaApp(int16_t piAnno, int32_t plNumReg, const QString &psFileTes, const QString &psFileDettApp,
    const QString &psFileIvaApp, bool pbCreaScad, QString &psHandle, bool pbEsiste,
    const QString &psTipoArcPn);
void SbloccaMov(QString &psHandle);
int16_t DisaggMovimento(int16_t piAnno, int32_t plNumReg, QString &psHandle, const QString &psTipoArcPn,
    const QString &psTipoGestMovPN);

} // namespace pn
