#pragma once

#include "store/CopieLavoro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;
class ComLock;

// What the commit of a general-ledger entry's working lines needs: the entry, its archive's
// tables, whether the posting creates due dates, the lock's handle, and for the journal archive
// the registration date and currency the staged due-date payments are written with.
struct ArgCommitDettaglio
{
    int16_t anno = 0;
    int32_t numReg = 0;
    QString fileTes, fileDettApp, fileIvaApp;
    QString fileScad = QStringLiteral("Scadenze"), filePagScadApp = QStringLiteral("ScadPnApp");
    QString tipoArcPn = QStringLiteral("N");
    bool creaScad = false;
    QDate dataReg;
    QString moneta, monOper = QStringLiteral("/");
};

// Commits the working lines of a general-ledger entry in one unit of work: the counter-accounts
// of the lines, the reversal of the old postings and the new posting, lock step "5" and, in the
// journal archive, the staged due-date payments. 0 when all of it is written. Otherwise 1, after
// the reason was shown: nothing of it stays, the working lines and the staged payments wait for a
// retry, and the lock is back at step "1" (lines being edited), where the recovery of interrupted
// changes finds them too. `agganci.dopo` is called at each point of the posting and once more,
// with FaseCommit::Pagamenti, after the payments.
int16_t CommitDettaglioDiv(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const ArgCommitDettaglio &arg, QString &psHandle, const AgganciCommit &agganci = {});

// Discards the working lines of an entry and gives back the due dates their staged payments
// held (none when the due-date tables are empty), in one unit of work, only while this program
// holds the entry's lock through the handle (CancellaCopiaDiLavoro). False when nothing was
// discarded (the reason shown).
bool ScartaDettaglioDiv(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    int16_t piAnno, int32_t plNumReg, const QString &psFileDettApp, const QString &psFileScad,
    const QString &psFilePagScadApp);

// Detaches the staged payments of the lines given by RigLiv, in one unit of work. Errors pass to
// the caller.
void AzzeraPagScadRighe(const Contesto &ctx, const QString &psFilePNPagScadApp, int16_t piAnno,
    int32_t plNumReg, const QList<int32_t> &palRigLiv);

} // namespace pn
