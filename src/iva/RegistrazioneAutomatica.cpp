/*
 * Writes an automatic registration, header and lines, and posts it under a lock.
 * RegistraAutomatica sets the order: header, lock on its number, working lines, commit, posting,
 * unlock. Callers supply the header and line steps as functions, for which ScriviTestataAutomatica
 * and ScriviRigaAutomaticaReg do the field writing. The number given to the header ties the steps
 * together, as lock, lines, posting and removal use it with the year.
 */
#include "iva/RegistrazioneAutomatica.h"
#include "contesto/Messaggi.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/UpdateNoKeyDoppia.h"

namespace pn {

namespace {

// A foreign currency the entry is not kept in: both amounts of a line are the management ones.
bool valutaNonTenuta(const Contesto &ctx, const TestataAutomatica &t)
{
    // Example: osInValuta "N" and osMoneta "USD" in a company kept in "EUR" gives true, and
    // ImportoMon then receives the management amount. Either "S" or the company's own currency
    // gives false.
    return t.osInValuta.compare(QLatin1String("S"), Qt::CaseInsensitive) != 0
        && t.osMoneta.compare(ctx.gsMonetaDitta, Qt::CaseInsensitive) != 0;
}

void togli(const Contesto &ctx, const ArchivioAutomatica &arc, ComLock &lock, const QString &handle,
    int16_t anno, int32_t numero)
{
    const Utilita &u = ggUtil();
    const QString dove = QStringLiteral(" WHERE Anno = %1 AND NumReg = %2")
                             .arg(u.FormatSql(anno, tiposql::Intero), u.FormatSql(numero, tiposql::Lungo));
    // One transaction, so that the working lines and the header go together or not at all.
    Transazione t(ctx.Db(), ctx.gsConnessione);
    lock.Detiene(handle, anno, numero);
    ctx.Db().Scrivi(ctx.gsConnessione, QStringLiteral("DELETE FROM ") + arc.osFilePNDetApp + dove);
    ctx.Db().Scrivi(ctx.gsConnessione, QStringLiteral("DELETE FROM ") + arc.osFilePNTest + dove);
    t.conferma();
}

} // namespace

int32_t ScriviTestataAutomatica(
    const Contesto &ctx, ComLock &lock, const QString &psFileTest, const TestataAutomatica &t)
{
    const Utilita &u = ggUtil();
    int32_t numero = lock.UltimoNumero(t.anno, psFileTest, QStringLiteral("NumReg"), false);
    GestRecDat rd;
    const QString k = rd.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(psFileTest), false, tiporecdat::Dynaset, 8);
    rd.NuovoRec(k);
    rd.ScriviCampo(k, QStringLiteral("Anno"), t.anno);
    rd.ScriviCampo(k, QStringLiteral("NumReg"), numero);
    rd.ScriviCampo(k, QStringLiteral("DataReg"), t.dataReg);
    rd.ScriviCampo(k, QStringLiteral("Causale"), t.causale);
    rd.ScriviCampo(k, QStringLiteral("InValuta"), t.osInValuta);
    ScriviRiferimenti(rd, k, t.rif);
    rd.ScriviCampo(k, QStringLiteral("Moneta"), t.osMoneta);
    rd.ScriviCampo(k, QStringLiteral("Cambio"), QVariant::fromValue(u.CValuta(t.osCambio)));
    // An unset optional leaves the column unwritten, which differs from writing an empty text.
    if (t.centroDiCosto)
        rd.ScriviCampo(k, QStringLiteral("CentroDiCosto"), *t.centroDiCosto);
    if (t.descrAgg)
        rd.ScriviCampo(k, QStringLiteral("DescrAgg"), *t.descrAgg);
    UpdateNoKeyDoppia(rd, k, QStringLiteral("NumReg"), numero);
    rd.ChiudiRecDat(k);
    // Read after the save, so callers should use this value rather than a number of their own.
    return numero;
}

void ScriviRigaAutomaticaReg(const Contesto &ctx, GestRecDat &rd, const QString &psRecDet,
    const TestataAutomatica &t, int32_t plNumReg, int16_t piRigReg, Valuta importoMon, Valuta importo,
    const ContoRiga &conto, const ContoRiga &contoCo, const QString &ivaPerCassa)
{
    const QString &k = psRecDet;
    rd.NuovoRec(k);
    rd.ScriviCampo(k, QStringLiteral("Anno"), t.anno);
    rd.ScriviCampo(k, QStringLiteral("NumReg"), plNumReg);
    rd.ScriviCampo(k, QStringLiteral("RigReg"), piRigReg);
    rd.ScriviCampo(k, QStringLiteral("RigLiv"), piRigReg);
    ScriviRiferimenti(rd, k, t.rif);
    rd.ScriviCampo(k, QStringLiteral("TipoPartita"), conto.tipo);
    rd.ScriviCampo(k, QStringLiteral("GruppoPartita"), conto.gruppo);
    rd.ScriviCampo(k, QStringLiteral("MastroPartita"), conto.mastro);
    rd.ScriviCampo(k, QStringLiteral("ContoPartita"), conto.conto);
    rd.ScriviCampo(k, QStringLiteral("TipoCPartita"), contoCo.tipo);
    rd.ScriviCampo(k, QStringLiteral("GruppoCPartita"), contoCo.gruppo);
    rd.ScriviCampo(k, QStringLiteral("MastroCPartita"), contoCo.mastro);
    rd.ScriviCampo(k, QStringLiteral("ContoCPartita"), contoCo.conto);
    // Any line number other than 1 becomes a credit.
    rd.ScriviCampo(k, QStringLiteral("DareAvere"), piRigReg == 1 ? QStringLiteral("D") : QStringLiteral("A"));
    rd.ScriviCampo(
        k, QStringLiteral("ImportoMon"), QVariant::fromValue(valutaNonTenuta(ctx, t) ? importo : importoMon));
    rd.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(importo));
    rd.ScriviCampo(k, QStringLiteral("Cambio"), QVariant::fromValue(ggUtil().CValuta(t.osCambio)));
    if (t.centroDiCosto)
        rd.ScriviCampo(k, QStringLiteral("CentroDiCosto"), *t.centroDiCosto);
    rd.ScriviCampo(k, QStringLiteral("IvaPerCassa"), ivaPerCassa);
    rd.AggiornaRec(k);
}

EsitoAutomatica RegistraAutomatica(const Contesto &ctx, SinkMessaggi &msg, const ArchivioAutomatica &arc,
    int16_t anno, const std::function<int32_t(ComLock &)> &testata,
    const std::function<void(int32_t numReg)> &righe, bool pbCreaScad, bool pbTogliNonContabilizzata,
    int32_t &plNumReg)
{
    // A lock refused inside the unit of work is told once it is undone.
    AvvisiDopoUnita avvisi(msg);
    // avvisi is declared before the lock and outside the transaction's block, so it is destroyed
    // after both and can hold a refusal until the undo is complete.
    ComLock lock(ctx, avvisi);
    QString handle;
    {
        // The working lines are written once the registration's lock, taken on the number its header
        // got, is this program's.
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // The caller's variable is set even when a later step fails, so the number is meaningful
        // only together with the returned outcome.
        plNumReg = testata(lock);
        // Leaving here without conferma undoes the header just written; no working lines have been
        // written yet.
        if (!BloccaNuovoMov(lock, arc.osTipoGestMovPN, anno, plNumReg, handle))
            return EsitoAutomatica::BloccoRifiutato;
        righe(plNumReg);
        t.conferma();
    }
    // Posting starts after the commit, so the transaction above can no longer undo the rows if it
    // fails; togli deletes them instead.
    if (AggMovDaApp(ctx, msg, lock, anno, plNumReg, arc.osFilePNTest, arc.osFilePNDetApp, arc.osFilePNIvaApp,
            pbCreaScad, handle, false, arc.osTipoArcPn)
        != 0) {
        // When the flag is false, the committed header and working lines are not removed here and
        // SbloccaMov is not called.
        if (pbTogliNonContabilizzata) {
            // The rows are removed before the unlock, so the lock covers the deletion too.
            togli(ctx, arc, lock, handle, anno, plNumReg);
            SbloccaMov(lock, handle);
        }
        return EsitoAutomatica::NonContabilizzata;
    }
    SbloccaMov(lock, handle);
    return EsitoAutomatica::Contabilizzata;
}

} // namespace pn
