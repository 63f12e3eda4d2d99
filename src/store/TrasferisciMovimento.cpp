#include "store/TrasferisciMovimento.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopiaMovimenti.h"
#include "store/UpdateNoKeyDoppia.h"

namespace pn {

namespace {

void mostra(SinkMessaggi &msg, const QString &testo)
{
    MostraMessaggio(msg, testo, QStringLiteral("&Ok"));
}

QString testo(const char *t)
{
    return QString::fromUtf8(t);
}

// The archive whose header and lines tables the move reads; nullptr for tables of no archive and
// for the journal's own, which would only be copied onto itself.
const DescrittoreArchivio *archivioOrigine(const Trasferimento &t)
{
    for (const DescrittoreArchivio &a : Archivi())
        if (a.tipoArchivio != u"N" && t.osFilePNTest.trimmed().compare(a.testata, Qt::CaseInsensitive) == 0
            && t.osFilePNDet.trimmed().compare(a.righe, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

QString doveMovimento(int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral(" WHERE Anno = %1 AND NumReg = %2")
        .arg(u.FormatSql(anno, tiposql::Intero), u.FormatSql(numReg, tiposql::Lungo));
}

// Appends a copy of the current row of `da` to `a` under the new key and writes it.
void copiaRiga(GestRecDat &g, const QString &da, const QString &a, int16_t anno, int32_t numReg)
{
    const int32_t errore = g.CopiaRec(da, a);
    if (errore != 0)
        throw ErroreVb(errore, QStringLiteral("Copia della riga non riuscita"), QStringLiteral("CopiaRec"));
    g.ScriviCampo(a, QStringLiteral("Anno"), anno);
    g.ScriviCampo(a, QStringLiteral("NumReg"), numReg);
    g.AggiornaRec(a);
}

// Copies every row of the recordset `da` (from its first) under the new key.
void copiaRighe(GestRecDat &g, const Contesto &ctx, const QString &da, const QString &tabella, int16_t anno,
    int32_t numReg)
{
    const QString a = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabella), false, tiporecdat::Dynaset,
        opzionidb::SoloAggiunte);
    for (; !g.FineRecDat(da); g.ProssimoRec(da))
        copiaRiga(g, da, a, anno, numReg);
    g.ChiudiRecDat(a);
}

// The part of the move that stands or falls in one unit of work: the new header, its working rows
// and its lock. The number written, or 0 when the move was refused (told).
int32_t scriviNuovo(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const Trasferimento &t,
    const DescrittoreArchivio &origine, QString &handle, const AgganciTrasferimento &agganci)
{
    const DescrittoreArchivio &pn = *ArchivioDi(QStringLiteral("N"));
    GestRecDat g;
    const QString tes = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM ") + origine.testata
            + doveMovimento(t.oiMovFittAnno, t.olMovFittNumReg),
        false, tiporecdat::Snapshot);
    if (g.RecDatVuoto(tes)) {
        mostra(msg, testo(testitrasferimento::MovimentoAssente));
        return 0;
    }
    const QString righe = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM ") + origine.righe + doveMovimento(t.oiMovFittAnno, t.olMovFittNumReg)
            + QStringLiteral(" ORDER BY RigReg"),
        false, tiporecdat::Snapshot);
    if (g.RecDatVuoto(righe)) {
        mostra(msg, testo(testitrasferimento::DettagliAssenti));
        return 0;
    }
    const QString iva = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM ") + origine.iva + doveMovimento(t.oiMovFittAnno, t.olMovFittNumReg)
            + QStringLiteral(" ORDER BY RigaIva"),
        false, tiporecdat::Snapshot);

    const bool annoAzzera = ctx.Host()
                                .LeggiParMenu(QStringLiteral("Coge.Azzera"), QString())
                                .toString()
                                .trimmed()
                                .compare(QStringLiteral("S"), Qt::CaseInsensitive)
        != 0;
    int32_t numero = blocchi.UltimoNumero(t.anno, pn.testata, QStringLiteral("NumReg"), annoAzzera);
    if (agganci.numeroPreso)
        agganci.numeroPreso(t.anno, numero);

    const QString nuova = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(pn.testata), false, tiporecdat::Dynaset,
        opzionidb::SoloAggiunte);
    const int32_t errore = g.CopiaRec(tes, nuova);
    if (errore != 0)
        throw ErroreVb(
            errore, QStringLiteral("Copia della testata non riuscita"), QStringLiteral("CopiaRec"));
    g.ScriviCampo(nuova, QStringLiteral("Anno"), t.anno);
    g.ScriviCampo(nuova, QStringLiteral("NumReg"), numero);
    g.ScriviCampo(nuova, QStringLiteral("DataReg"), t.dataReg);
    UpdateNoKeyDoppia(g, nuova, QStringLiteral("NumReg"), numero);
    g.ChiudiRecDat(nuova);
    // The new entry's lock comes before its working rows: under a number another program holds,
    // nothing is written or deleted.
    if (!BloccaNuovoMov(blocchi, pn.tipoGestione, t.anno, numero, handle)) {
        mostra(msg, testo(testitrasferimento::NonRiuscito));
        return 0;
    }

    // Working rows left under the new key by nobody's entry would be posted with it.
    CancRigheApp(ctx, msg, t.anno, numero, pn.righeApp);
    CancRigheApp(ctx, msg, t.anno, numero, pn.ivaApp);
    copiaRighe(g, ctx, righe, pn.righeApp, t.anno, numero);
    // Nothing of the entry is lost when its source is deleted afterwards.
    copiaRighe(g, ctx, iva, pn.ivaApp, t.anno, numero);
    g.ChiudiRecDat(iva);
    g.ChiudiRecDat(righe);
    g.ChiudiRecDat(tes);
    return numero;
}

// Takes back a committed entry whose posting failed: its header and working rows, then its lock.
// False (the error shown) when they could not be taken away: then the lock stays with them.
bool togliNonContabilizzato(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, int16_t anno,
    int32_t numero, QString &handle, const AgganciTrasferimento &agganci)
{
    const DescrittoreArchivio &pn = *ArchivioDi(QStringLiteral("N"));
    try {
        Transazione tr(ctx.Db(), ctx.gsConnessione);
        blocchi.Detiene(handle, anno, numero);
        if (agganci.rimozione)
            agganci.rimozione();
        CancRigheApp(ctx, msg, anno, numero, pn.ivaApp);
        CancRigheApp(ctx, msg, anno, numero, pn.righeApp);
        ctx.Db().EseguiSql(
            ctx.gsConnessione, QStringLiteral("DELETE FROM ") + pn.testata + doveMovimento(anno, numero));
        tr.conferma();
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
    SbloccaMov(blocchi, handle);
    return true;
}

} // namespace

RisultatoTrasferimento TrasferisciInPrimaNota(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const Trasferimento &t, const AgganciTrasferimento &agganci)
{
    RisultatoTrasferimento r;
    const DescrittoreArchivio *origine = archivioOrigine(t);
    if (!origine) {
        mostra(msg, QStringLiteral("Archivio delle registrazioni non valido: ") + t.osFilePNTest);
        return r;
    }

    // Before the commit: everything or nothing. What refuses it is told after it.
    QString handle;
    int32_t numero = 0;
    AvvisiDopoUnita avvisi(msg);
    try {
        MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
        Transazione tr(ctx.Db(), ctx.gsConnessione);
        numero = scriviNuovo(ctx, avvisi, blocchi, t, *origine, handle, agganci);
        if (numero == 0) {
            // A lock refused leaves the handle on the holder's row, for reading only.
            blocchi.SbloccaRecord(handle, true);
            return r;
        }
        tr.conferma();
    } catch (const ErroreVb &e) {
        // The lock row went with the rest: the handle owns nothing any more.
        if (!handle.isEmpty()) {
            blocchi.RileggiPasso(handle);
            blocchi.SbloccaRecord(handle, true);
        }
        MostraErrore(avvisi, e);
        r.esito = EsitoTrasferimento::Fallito;
        return r;
    }
    avvisi.Rilascia();

    // After the commit the entry exists: it is either posted or taken away again.
    const DescrittoreArchivio &pn = *ArchivioDi(QStringLiteral("N"));
    int16_t contabilizzato = 1;
    try {
        contabilizzato = AggMovDaApp(ctx, msg, blocchi, t.anno, numero, pn.testata, pn.righeApp, pn.ivaApp,
            false, handle, false, pn.tipoArchivio, agganci.commit);
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
    }
    if (contabilizzato == 0) {
        SbloccaMov(blocchi, handle);
        r.esito = EsitoTrasferimento::Trasferito;
        r.numReg = numero;
        mostra(msg, testo(testitrasferimento::Creato) + QString::number(numero));
        return r;
    }
    r.esito = EsitoTrasferimento::Fallito;
    if (togliNonContabilizzato(ctx, msg, blocchi, t.anno, numero, handle, agganci)) {
        mostra(msg, testo(testitrasferimento::NonRiuscito));
        return r;
    }
    r.residuo = true;
    r.numReg = numero;
    mostra(msg,
        testo(testitrasferimento::NonAggiornato) + QStringLiteral("\r\n") + QStringLiteral("(anno: ")
            + QString::number(t.anno) + QStringLiteral(" - Num.: ") + QString::number(numero)
            + QStringLiteral(")"));
    return r;
}

} // namespace pn
