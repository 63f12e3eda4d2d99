#include "store/CommitDettaglio.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/PagamentiScadenze.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/ComLock.h"
#include "store/CopiaMovimenti.h"
#include "store/CopieLavoro.h"
#include "store/RigheAutomatiche.h"

#include <QSqlQuery>

namespace pn {

namespace {

const QString IlMovimento = QStringLiteral("Il movimento");

int16_t scriviPasso(ComLock &blocchi, QString &handle, const QString &stato)
{
    bool nuovo = false;
    QString utente, gestione = QStringLiteral("M"), varie, statoLetto;
    return blocchi.BloccaRecord(stato, QString(), 0, 0, nuovo, true, handle, IlMovimento, utente, gestione,
        varie, false, QString(), 0, 0, 0, statoLetto);
}

bool giornale(const QString &tipoArcPn)
{
    return tipoArcPn.trimmed().compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0;
}

// Whether the entry has payments staged. Opening the entry stages every due date it paid, so an
// entry with none staged has no payment to write, and no link that writing them would clear.
bool pagamentiInAttesa(const Contesto &ctx, const ArgCommitDettaglio &arg)
{
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT AnnoReg FROM %1 WHERE AnnoReg = ? AND NumReg = ?")
            .arg(scadenze::TabellaStaging(arg.filePagScadApp)),
        { QVariant(static_cast<qlonglong>(arg.anno)), QVariant(static_cast<qlonglong>(arg.numReg)) });
    return q.next();
}

} // namespace

int16_t CommitDettaglioDiv(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const ArgCommitDettaglio &arg, QString &psHandle, const AgganciCommit &agganci)
{
    bool fatto = false;
    // Told once the unit of work is undone: meanwhile the other users' saves would wait.
    AvvisiDopoUnita avvisi(msg);
    try {
        // A step of the lock refused, or a link lost at it, is told with the unit's own notices.
        MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
        // The payments go with the posting: a posting whose payments cannot be written would tell
        // the header the lines were committed while the due dates they pay stay open.
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // A close cut short before (a lost server link) may have left the handle a step behind.
        blocchi.RileggiPasso(psHandle);
        blocchi.Detiene(psHandle, arg.anno, arg.numReg);
        AggContropartite(ctx, arg.anno, arg.numReg, arg.fileDettApp, 1, false, true);
        if (AggMovDaApp(ctx, avvisi, blocchi, arg.anno, arg.numReg, arg.fileTes, arg.fileDettApp,
                arg.fileIvaApp, arg.creaScad, psHandle, true, arg.tipoArcPn, agganci, Annidata::Unita)
                == 0
            && scriviPasso(blocchi, psHandle, QStringLiteral("5")) == 0
            && (!giornale(arg.tipoArcPn) || !pagamentiInAttesa(ctx, arg)
                || AggPagScadDaApp(ctx, avvisi, arg.anno, arg.numReg, arg.dataReg, arg.fileScad,
                    arg.filePagScadApp, arg.moneta, arg.monOper))) {
            if (agganci.dopo)
                agganci.dopo(FaseCommit::Pagamenti);
            t.conferma();
            fatto = true;
        }
    } catch (const ErroreVb &e) {
        if (!EsitoConfermaIncerto(e)) {
            MostraErrore(avvisi, e);
        } else {
            // The link went with the commit: whether the entry was posted is read once it is back.
            try {
                fatto = ContabilizzazioneAvvenuta(ctx, avvisi, e, arg.anno, arg.numReg, arg.fileDettApp);
            } catch (const ErroreVb &esito) {
                MostraErrore(avvisi, esito);
            }
        }
    }
    avvisi.Rilascia();
    if (fatto)
        return 0;
    // Undone with the rest, the due dates the posting wrote included: the handle reads the step
    // the row holds again, then the lines are being edited once more. A lock found no longer this
    // program's was told already: nothing is written through it.
    try {
        blocchi.RileggiPasso(psHandle);
        if (!blocchi.NonPiuTenuto(psHandle))
            scriviPasso(blocchi, psHandle, QStringLiteral("1"));
    } catch (const ErroreVb &e) {
        // A lost link was told already; the next commit reads the step again.
        if (!ECollegamentoPerso(e))
            MostraErrore(msg, e);
    }
    return 1;
}

bool ScartaDettaglioDiv(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    int16_t piAnno, int32_t plNumReg, const QString &psFileDettApp, const QString &psFileScad,
    const QString &psFilePagScadApp)
{
    try {
        return CancellaCopiaDiLavoro(
            ctx, msg, blocchi, psHandle, piAnno, plNumReg, { psFileDettApp, QString(), psFileScad, psFilePagScadApp });
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

void AzzeraPagScadRighe(const Contesto &ctx, const QString &psFilePNPagScadApp, int16_t piAnno,
    int32_t plNumReg, const QList<int32_t> &palRigLiv)
{
    if (palRigLiv.isEmpty())
        return;
    Transazione t(ctx.Db(), ctx.gsConnessione);
    for (int32_t rigLiv : palRigLiv)
        AzzeraPagScadRiga(ctx, psFilePNPagScadApp, piAnno, plNumReg, rigLiv);
    t.conferma();
}

} // namespace pn
