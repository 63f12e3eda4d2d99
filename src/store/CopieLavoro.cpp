#include "store/CopieLavoro.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopiaMovimenti.h"
#include "store/DecontMovPn.h"

#include <optional>

namespace pn {

namespace {

const QString IlMovimento = QStringLiteral("Il movimento");
const QString LaRegistrazione = QStringLiteral("la Registrazione");
const QString GestionePrimaNota = QStringLiteral("C");

// A step of a lock already held, written through its handle.
int16_t scriviPasso(ComLock &blocchi, QString &handle, const QString &stato, const QString &descr)
{
    bool nuovo = false;
    QString utente, gestione, varie, statoLetto;
    return blocchi.BloccaRecord(stato, QString(), 0, 0, nuovo, true, handle, descr, utente, gestione, varie,
        false, QString(), 0, 0, 0, statoLetto);
}

// The result of a new lock request, with the holder and step found when the row existed.
struct RichiestaBlocco
{
    int16_t esito = 0;
    QString utente;
    QString varie;
    QString statoLetto;
};

RichiestaBlocco nuovoBlocco(ComLock &blocchi, QString &handle, const QString &stato, const QString &tipo,
    int16_t anno, int32_t numReg, const QString &descr, int16_t stessoUtente)
{
    RichiestaBlocco r;
    bool nuovo = true;
    QString gestione = GestionePrimaNota;
    r.esito = blocchi.BloccaRecord(stato, tipo, anno, numReg, nuovo, true, handle, descr, r.utente, gestione,
        r.varie, false, QString(), 0, 0, stessoUtente, r.statoLetto);
    return r;
}

void mostra(SinkMessaggi &msg, const QString &testo)
{
    MostraMessaggio(msg, testo, QStringLiteral("&Ok"));
}

// Whether the header of the entry whose lines are in `righe` is still in its archive; true for
// lines of no archive known here.
bool testataPresente(const Contesto &ctx, const QString &righe, int16_t anno, int32_t numReg)
{
    const DescrittoreArchivio *a = ArchivioDelleRighe(righe);
    if (!a)
        return true;
    DbConn &conn = ctx.Db();
    Lettura q = conn.Leggi(ctx.gsConnessione,
        conn.dialetto(ctx.gsConnessione)
            .Primo(QStringLiteral("SELECT 1 FROM %1 WHERE Anno = ? AND NumReg = ?").arg(a->testata)),
        { QVariant(static_cast<qlonglong>(anno)), QVariant(static_cast<qlonglong>(numReg)) });
    return q.next();
}

} // namespace

bool CaricaMovInApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t piAnno,
    int32_t plNumReg, const QString &psFileDett, const QString &psFileDettApp, int16_t piLivello,
    QString &psHandle, const QString &psStatoIni, const QString &psStatoFin, bool pbScad,
    const QString &psFileScad, const QString &psFileScadApp, const QString &psMoneta,
    const QString &psTipoGest, bool pbNuovo, const std::function<void()> &pvAggiungi, QString *psPassoRipreso)
{
    bool presa = false; // the lock was taken by this call
    bool caricare = true;
    if (psPassoRipreso)
        psPassoRipreso->clear();
    if (piLivello > 1) {
        if (scriviPasso(blocchi, psHandle, QStringLiteral("9"), IlMovimento) > 0)
            return false;
    } else if (const auto tenuto = blocchi.PassoTenuto(psHandle, psTipoGest, piAnno, plNumReg)) {
        // The lock the save of a new entry took with its header: carried on, not asked for again.
        // At step "1" the entry's rows are loaded already.
        caricare = *tenuto != u"1";
    } else if (plNumReg > 0) {
        const RichiestaBlocco r
            = nuovoBlocco(blocchi, psHandle, psStatoIni, psTipoGest, piAnno, plNumReg, LaRegistrazione, 1);
        if (r.esito == esitoblocco::StessoUtente) {
            // Step "0" is taken back only by a load that begins with it (the hand-over to the
            // lines editors): nothing but the lock was written under it.
            const bool daZero = r.statoLetto == u"0" && psStatoIni == u"0";
            if (!ComLock::RipresaPermessa(r.statoLetto, r.varie) || (r.statoLetto != u"1" && !daZero)) {
                // Refused: the handle stands on nothing of this program's, and no check passes through it.
                blocchi.Dimentica(psHandle);
                mostra(msg,
                    blocchi.TestoInUso(QStringLiteral("La Registrazione"), piAnno, plNumReg, r.utente,
                        r.varie, GestionePrimaNota));
                return false;
            }
            // The user's own entry left by an interrupted session: with its rows loaded at step
            // "1"; at step "0" with nothing but its lock, loaded now as a free entry is.
            caricare = daZero;
            if (psPassoRipreso)
                *psPassoRipreso = r.statoLetto;
        } else if (r.esito > 0) {
            return false;
        } else {
            presa = true;
            // Deleted elsewhere after it was shown here: the lock, taken before the look so that
            // no delete can come in between, goes at once, and nothing opens on the entry.
            bool presente = false;
            try {
                presente = testataPresente(ctx, psFileDett, piAnno, plNumReg);
            } catch (const ErroreVb &e) {
                blocchi.SbloccaRecord(psHandle, true);
                MostraErrore(msg, e);
                return false;
            }
            if (!presente) {
                blocchi.SbloccaRecord(psHandle, true);
                mostra(msg,
                    QStringLiteral("La Registrazione (anno: ") + QString::number(piAnno)
                        + QStringLiteral(" - Num.: ") + QString::number(plNumReg)
                        + QStringLiteral(") non esiste più: è stata cancellata nel frattempo."));
                return false;
            }
        }
    }

    // What goes wrong inside the load is told once its unit of work is over.
    AvvisiDopoUnita avvisi(msg);
    MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
    bool fatto = false;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // The working copy is written only while the entry's lock is this handle's.
        blocchi.Detiene(psHandle, piAnno, plNumReg);
        bool caricato = true;
        if (caricare) {
            caricato = CancRigheApp(ctx, avvisi, piAnno, plNumReg, psFileDettApp)
                && CopiaMovTab(ctx, avvisi, pbNuovo ? static_cast<int16_t>(-piAnno) : piAnno, plNumReg,
                       psFileDett, psFileDettApp)
                    == 0;
            // A staging that failed has told why; the entry is not opened on half its payments.
            if (caricato && pbScad)
                caricato
                    = CaricaScadPagInApp(ctx, avvisi, piAnno, plNumReg, psFileScad, psFileScadApp, psMoneta);
        }
        if (caricato && pvAggiungi)
            pvAggiungi();
        if (caricato
            && scriviPasso(
                   blocchi, psHandle, piLivello > 1 ? QStringLiteral("A") : psStatoFin, LaRegistrazione)
                == 0) {
            t.conferma();
            fatto = true;
        }
    } catch (const ErroreVb &e) {
        MostraErrore(avvisi, e);
    }
    // A lock taken for a load that did not happen is nobody's: leaving it would refuse the same
    // user next time as if someone held the entry.
    if (!fatto && presa)
        blocchi.SbloccaRecord(psHandle, true);
    else if (!fatto)
        blocchi.RileggiPasso(psHandle);
    return fatto;
}

bool ContabilizzazioneAvvenuta(const Contesto &ctx, SinkMessaggi &msg, const ErroreVb &confermaPersa,
    int16_t piAnno, int32_t plNumReg, const QString &psFileDettApp)
{
    const QString frase
        = QStringLiteral("La connessione al server del database si è interrotta durante la conferma");
    bool rimaste = false;
    ctx.Db().ConsentiRicollegamento();
    try {
        Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumReg = ?").arg(psFileDettApp),
            { QVariant(static_cast<qlonglong>(piAnno)), QVariant(static_cast<qlonglong>(plNumReg)) });
        rimaste = q.next() && q.value(0).toLongLong() > 0;
    } catch (const ErroreVb &) {
        throw confermaPersa;
    }
    if (rimaste)
        throw ErroreVb(confermaPersa.numero,
            frase + QStringLiteral(": la registrazione non è stata salvata."),
            QStringLiteral("ContabilizzazioneAvvenuta"));
    MostraMessaggio(msg, frase + QStringLiteral(", ma la registrazione risulta salvata."));
    return true;
}

int16_t AggMovDaApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t piAnno,
    int32_t plNumReg, const QString &psFileTes, const QString &psFileDettApp, const QString &psFileIvaApp,
    bool pbCreaScad, QString &psHandle, bool pbEsiste, const QString &psTipoArcPn,
    const AgganciCommit &agganci, Annidata annidata)
{
    const auto fase = [&](FaseCommit f) {
        if (agganci.dopo)
            agganci.dopo(f);
    };
    int16_t esito = 1;
    bool passiScritti = false;
    // The reasons of a failure are told once the unit of work is undone, not while it holds the
    // archive: the texts of the reversal, of the posting and of its due dates wait until then.
    AvvisiDopoUnita avvisi(msg);
    MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
    try {
        // The reversal and the posting stand or fall together: a posting that fails must find the
        // old postings still in place. The steps go in the same unit of work, so that the lock
        // always tells the state the archive is in.
        Transazione t(ctx.Db(), ctx.gsConnessione, annidata);
        bool avanti = true;
        if (pbEsiste) {
            passiScritti = true;
            avanti = scriviPasso(blocchi, psHandle, QStringLiteral("2"), IlMovimento) == 0;
            if (avanti) {
                fase(FaseCommit::Passo2);
                int32_t numErr = 0;
                QString testoErr;
                avanti = DecontMovPn(ctx, piAnno, plNumReg, numErr, testoErr, true, false, psTipoArcPn);
                if (!avanti)
                    mostra(avvisi, testoErr);
                else
                    fase(FaseCommit::Storno);
            }
        }
        if (avanti && !agganci.passo3Superfluo) {
            passiScritti = true;
            avanti = scriviPasso(blocchi, psHandle, QStringLiteral("3"), IlMovimento) == 0;
        }
        if (avanti) {
            fase(FaseCommit::Passo3);
            ArgContabMovPn arg;
            arg.psFileTes = psFileTes;
            arg.psFileDett = psFileDettApp;
            arg.psFileIva = psFileIvaApp;
            arg.pbCreaScad = pbCreaScad;
            arg.piAnno = piAnno;
            arg.plNumRegDa = plNumReg;
            arg.plNumRegA = plNumReg;
            arg.pbInTrans = true;
            arg.pbScadDaPN = true;
            arg.pbSoloScad = false;
            arg.psTipoArc = psTipoArcPn;
            arg.annidata = annidata;
            if (agganci.scriviScadenze)
                ContabMovPn(ctx, avvisi, arg, agganci.scriviScadenze);
            else
                ContabMovPn(ctx, avvisi, arg);
            if (arg.piNumErr != 0) {
                if (!arg.psErrori.isEmpty())
                    mostra(avvisi, arg.psErrori);
            } else if (!arg.psMsg.isEmpty()) {
                // No header to post under: the reversal must not stand alone.
                mostra(avvisi, arg.psMsg);
            } else {
                fase(FaseCommit::Contabilizzato);
                t.conferma();
                esito = 0;
            }
        }
    } catch (const ErroreVb &e) {
        MostraErrore(avvisi, e);
    }
    // The steps written were undone with the rest: the handle goes back to the step the row holds.
    if (esito != 0 && passiScritti)
        blocchi.RileggiPasso(psHandle);
    return esito;
}

bool BloccaNuovoMov(
    ComLock &blocchi, const QString &psTipoGest, int16_t piAnno, int32_t plNumReg, QString &psHandle)
{
    psHandle.clear();
    return nuovoBlocco(
               blocchi, psHandle, QStringLiteral("1"), psTipoGest, piAnno, plNumReg, LaRegistrazione, 0)
               .esito
        == esitoblocco::Fatto;
}

bool CancellaCopiaDiLavoro(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    int16_t piAnno, int32_t plNumReg, const CopiaDiLavoro &copia)
{
    AvvisiDopoUnita avvisi(msg);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    blocchi.Detiene(psHandle, piAnno, plNumReg);
    for (const QString &tabella : { copia.righeApp, copia.ivaApp })
        if (!tabella.trimmed().isEmpty() && !CancRigheApp(ctx, avvisi, piAnno, plNumReg, tabella))
            return false;
    if (!copia.scadenze.trimmed().isEmpty() && !copia.pagScadApp.trimmed().isEmpty())
        RilasciaScadApp(ctx, piAnno, plNumReg, copia.scadenze, copia.pagScadApp);
    t.conferma();
    return true;
}

void SbloccaMov(ComLock &blocchi, QString &psHandle)
{
    blocchi.SbloccaRecord(psHandle, true);
}

int16_t DisaggMovimento(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t piAnno,
    int32_t plNumReg, QString &psHandle, const QString &psTipoArcPn, const QString &psTipoGestMovPN,
    QString *psInUsoDa)
{
    // Told once the unit of work (this one, or the caller's) is over.
    AvvisiDopoUnita avvisi(msg);
    MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
    // A lock this window already holds on the entry (a new entry given up before its lines) is
    // carried on to step "6": given back first, it would leave the header without a lock.
    const bool tenuto = blocchi.PassoTenuto(psHandle, psTipoGestMovPN, piAnno, plNumReg).has_value();
    if (tenuto) {
        if (scriviPasso(blocchi, psHandle, QStringLiteral("6"), IlMovimento) > 0)
            return 1;
    } else {
        const RichiestaBlocco r = nuovoBlocco(
            blocchi, psHandle, QStringLiteral("6"), psTipoGestMovPN, piAnno, plNumReg, IlMovimento, 0);
        if (r.esito > 0) {
            if (psInUsoDa && r.esito != esitoblocco::Errore)
                *psInUsoDa = blocchi.Chi(r.utente, r.varie);
            return 1;
        }
    }
    int16_t esito = 1;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        int32_t numErr = 0;
        QString testoErr;
        if (DecontMovPn(ctx, piAnno, plNumReg, numErr, testoErr, true, false, psTipoArcPn)) {
            if (psTipoArcPn.compare(QStringLiteral("F"), Qt::CaseInsensitive) != 0)
                CancScadenze(ctx, piAnno,
                    psTipoArcPn.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0 ? -plNumReg
                                                                                       : plNumReg);
            t.conferma();
            esito = 0;
        } else {
            mostra(avvisi, testoErr);
        }
    } catch (const ErroreVb &e) {
        esito = static_cast<int16_t>(ggUtil().NumeroErrore(e.numero));
        if (esito == 0)
            esito = 1;
        MostraErrore(avvisi, e);
    }
    // The entry stays as it was: so does the freedom to change it, and a lock carried on stays
    // with the entry.
    if (esito != 0 && tenuto)
        blocchi.RileggiPasso(psHandle);
    else if (esito != 0)
        blocchi.SbloccaRecord(psHandle, true);
    return esito;
}

bool CaricaMovInApp(int16_t piAnno, int32_t plNumReg, const QString &psFileDett, const QString &psFileDettApp,
    int16_t piLivello, QString &psHandle, const QString &psStatoIni, const QString &psStatoFin, bool pbScad,
    const QString &psFileScad, const QString &psFileScadApp, const QString &psMoneta,
    const QString &psTipoGest, bool pbNuovo, const std::function<void()> &pvAggiungi, QString *psPassoRipreso)
{
    return CaricaMovInApp(gContesto(), MessaggiProgramma(), ggComLock(), piAnno, plNumReg, psFileDett,
        psFileDettApp, piLivello, psHandle, psStatoIni, psStatoFin, pbScad, psFileScad, psFileScadApp,
        psMoneta, psTipoGest, pbNuovo, pvAggiungi, psPassoRipreso);
}

int16_t AggMovDaApp(int16_t piAnno, int32_t plNumReg, const QString &psFileTes, const QString &psFileDettApp,
    const QString &psFileIvaApp, bool pbCreaScad, QString &psHandle, bool pbEsiste,
    const QString &psTipoArcPn)
{
    return AggMovDaApp(gContesto(), MessaggiProgramma(), ggComLock(), piAnno, plNumReg, psFileTes,
        psFileDettApp, psFileIvaApp, pbCreaScad, psHandle, pbEsiste, psTipoArcPn);
}

void SbloccaMov(QString &psHandle)
{
    SbloccaMov(ggComLock(), psHandle);
}

int16_t DisaggMovimento(int16_t piAnno, int32_t plNumReg, QString &psHandle, const QString &psTipoArcPn,
    const QString &psTipoGestMovPN)
{
    return DisaggMovimento(gContesto(), MessaggiProgramma(), ggComLock(), piAnno, plNumReg, psHandle,
        psTipoArcPn, psTipoGestMovPN);
}

} // namespace pn
