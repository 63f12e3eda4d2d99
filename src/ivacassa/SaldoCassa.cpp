/*
 * Reverses and recharges the VAT split of cash-basis documents. The settlement compares what was
 * collected with the document total; on a match it takes the year-end charge off, otherwise it
 * works out the effective deadline from the insolvency procedure and the regime's end, and charges
 * the remainder once the run date reaches it. The reversal serves both single collections and the
 * year-end charge. Both write through the recordset's current row and the run's tables, inside
 * nested transactions that are confirmed only on success, so the row must already stand on the
 * right document.
 */
#include "ivacassa/SaldoCassa.h"

#include "contesto/Contesto.h"
#include "ivacassa/GiroIva.h"
#include "ivacassa/IncassiCassa.h"
#include "ivacassa/RipartizioneIva.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <vector>

namespace pn {

using datecassa::DataParametro;
using datecassa::SenzaData;

bool datecassa::SenzaData(const QDate &d)
{
    return !d.isValid() || d == DataVuota;
}

QDate datecassa::DataParametro(const Contesto &ctx, const char *nome)
{
    const QVariant v = ctx.Host().LeggiParMenu(QString::fromLatin1(nome), QString());
    return ggUtil().Vuoto(v) ? QDate() : ggUtil().CData(v);
}

namespace {

// The cast picks one QVariant constructor; where int64_t is a long, passing it directly would be
// ambiguous.
QVariant Intero(int64_t v)
{
    return QVariant(static_cast<qlonglong>(v));
}

// The VAT rows of a collection, or of the year-end charge, of a document.
struct RigaRipartita
{
    QString iva;
    int16_t annoPer = 0;
    int16_t periodo = 0;
    Valuta imponibile, imposta;
};

} // namespace

// With a deadline of 2024-05-10, a procedure from 2024-03-01 to 2025-01-31 and a payment on
// 2024-06-15, the deadline moves to 2025-01-31 and the result is 2. Had the procedure ended on
// 2024-04-30, the deadline would stay at 2024-05-10 and the result would be 0.
int16_t ContrProcConc(const Contesto &ctx, const QDate &pvDataProcDa, const QDate &pvDataProcA,
    const QDate &ptDataScad, const QDate &ptDataPag, const QString &psTipoReg, QDate &ptDataEff)
{
    QDate da = pvDataProcDa;
    QDate a = pvDataProcA;
    // A purchase waits on the company's own procedure, not on the supplier's.
    if (UgualeTesto(psTipoReg.trimmed(), "A")) {
        da = DataParametro(ctx, "CoGe.DataProcConcDa");
        a = DataParametro(ctx, "CoGe.DataProcConcA");
    }
    // Set before the first return, so that the early exits also hand back a usable deadline.
    ptDataEff = ptDataScad;
    if (SenzaData(da))
        return 0;
    if (da > ptDataScad)
        return -1;
    const bool aperta = SenzaData(a);
    if (aperta)
        ptDataEff = datecassa::SenzaFine;
    else if (a >= ptDataScad)
        ptDataEff = a;
    // The deadline may already have moved here: a payment made before the procedure began gives 0
    // but still gets the extended date.
    if (da > ptDataPag)
        return 0;
    if (aperta || a >= ptDataPag)
        return 2;
    return 0;
}

QDate FineRegimeCassa(const Contesto &ctx)
{
    const QString attiva
        = ctx.Host().LeggiParMenu(QStringLiteral("CoGe.IvaCassaAttiva"), QString()).toString();
    if (!UgualeTesto(attiva.trimmed(), "S"))
        return {};
    // A regime without an end date caps no deadline.
    const QDate fine = DataParametro(ctx, "CoGe.IvaPerCassaA");
    return SenzaData(fine) ? QDate() : fine;
}

bool StornaPassatoAnno(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, int16_t piAnnoReg,
    int32_t plNumReg, int32_t plRigReg, bool pbPassatoAnno, bool pbAnnoPrec, const QString &psTipoReg,
    const QString &psPreProt, GestRecDat &pgRecDat, const QString &psRecDat, int16_t piAnnoMovIva,
    int32_t plNumRegMovIva)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    // The same condition and bound values serve the SELECT and the DELETE below, so the rows
    // deleted are chosen by the same test as those taken off the progressives. Values must be
    // appended in the order of their placeholders.
    QString dove = QStringLiteral(" WHERE Identif = ?");
    QVariantList valori { Intero(plIdentif) };
    if (pbPassatoAnno) {
        dove += QStringLiteral(" AND %1 = ").arg(LetteraSql(QStringLiteral("PassatoAnno")))
            + d.Segnaposto(TipoCampo::Testo, true);
        valori << QStringLiteral("S");
    } else {
        dove += QStringLiteral(" AND AnnoReg = ? AND NumReg = ? AND RigReg = ?");
        valori << Intero(piAnnoReg) << Intero(plNumReg) << Intero(plRigReg);
    }
    // The year-end flag wins over `pbAnnoPrec`. The kind must match the one used when the rows
    // were added, or the amounts would come off the wrong pair of columns.
    const int16_t famiglia = pbPassatoAnno ? tipoprogcassa::FineAnno
        : pbAnnoPrec                       ? tipoprogcassa::IncassoAltroAnno
                                           : tipoprogcassa::IncassoAnno;

    // Rows are held in memory because their amounts are still needed while the progressives are
    // updated, and the reading ends with its block before the writes begin.
    std::vector<RigaRipartita> righe;
    {
        Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT Iva, AnnoPer, Periodo, Imponibile, Imposta FROM ") + run.msTabCassaIncDet
                + dove,
            valori);
        while (l.next())
            righe.push_back({ l.value(0).toString(), u.CIntero(l.value(1)), u.CIntero(l.value(2)),
                l.isNull(3) ? Valuta() : u.CValuta(l.value(3)),
                l.isNull(4) ? Valuta() : u.CValuta(l.value(4)) });
    }

    Transazione t(ctx.Db(), ctx.gsConnessione);
    if (!righe.empty()) {
        // Each row goes back to its own year and period with the signs turned: 100.00 taxable and
        // 22.00 tax are added as -100.00 and -22.00.
        for (const RigaRipartita &r : righe)
            AggIvaProgCassa(ctx, run, r.annoPer, r.iva, psTipoReg, psPreProt, r.periodo,
                Valuta() - r.imponibile, Valuta() - r.imposta, famiglia);
        ctx.Db().ScriviLegato(
            ctx.gsConnessione, QStringLiteral("DELETE FROM ") + run.msTabCassaIncDet + dove, valori);
        // Returning before `conferma()` leaves the reversed progressives and the deleted rows
        // unconfirmed.
        if (!CancRegGiroIva(ctx, run, psMsgErr, pgRecDat, psRecDat, piAnnoMovIva, plNumRegMovIva))
            return false;
    }

    // The charge is gone: its residual, deadline and registration key go with it, so that a later
    // charge without a registration never points at a number the journal has given to another entry.
    if (pbPassatoAnno) {
        const auto col = [&](const char *c) {
            return pgRecDat.LeggiCampoNull(psRecDat, run.msTabCassaTes + u'.' + QString::fromLatin1(c));
        };
        // Runs even when no rows were found, since the document may still carry marks of a charge;
        // the row is updated only if one of the four fields is set.
        const bool segnato = !u.CValuta(col("ImportoFineAnno")).zero()
            || !u.Vuoto(col("DataAggioFine"), tiposql::Data) || u.CIntero(col("AnnoMovIva")) != 0
            || u.CLungo(col("NumRegMovIva")) != 0;
        if (segnato) {
            pgRecDat.ModificaRec(psRecDat);
            pgRecDat.ScriviCampo(psRecDat, QStringLiteral("ImportoFineAnno"), QVariant::fromValue(Valuta()));
            pgRecDat.ScriviCampo(psRecDat, QStringLiteral("DataAggioFine"), QVariant());
            pgRecDat.ScriviCampo(psRecDat, QStringLiteral("AnnoMovIva"), 0);
            pgRecDat.ScriviCampo(psRecDat, QStringLiteral("NumRegMovIva"), 0);
            pgRecDat.AggiornaRec(psRecDat);
        }
    }
    t.conferma();
    return true;
}

bool AggSaldoDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    const QDate &pvDataProcDa, const QDate &pvDataProcA, const QString &psTipoReg)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    const auto doc = [&](const char *c) {
        return pgRecDat.LeggiCampo(psRecDat, run.msTabCassaTes + u'.' + QString::fromLatin1(c));
    };
    const auto scrivi = [&](std::initializer_list<std::pair<const char *, QVariant>> valori) {
        pgRecDat.ModificaRec(psRecDat);
        for (const auto &[c, v] : valori)
            pgRecDat.ScriviCampo(psRecDat, QString::fromLatin1(c), v);
        pgRecDat.AggiornaRec(psRecDat);
    };

    const int32_t identif = u.CLungo(doc("Identif"));
    const QString lato = InvDareAvere(doc("SegnoPrinc").toString().trimmed());
    // The variation note counts with its sign: a total of 1220.00, a note of -220.00 and 400.00
    // collected leave a residual of 600.00.
    const Valuta totale = u.CValuta(doc("ImpTotale")) + u.CValuta(doc("ImpNotaVar"));
    const Valuta incassato = TotaleIncassato(run, identif, lato);
    const Valuta residuo = (totale - incassato).arrotonda(ModoArrotonda::Vicino, run.giNumDecEuro);
    const QString tipoReg = doc("TipoReg").toString();
    const QString preProt = doc("PreProt").toString();

    Transazione t(ctx.Db(), ctx.gsConnessione);
    // The zeros stand for a collection key that the year-end branch does not use.
    const auto togliCarico = [&] {
        return StornaPassatoAnno(
            run, psMsgErr, identif, 0, 0, 0, true, true, tipoReg, preProt, pgRecDat, psRecDat, -100, -100);
    };
    // Judged in the invoice's currency when its payments carry it, as the collections judge it.
    const std::optional<PagatoInMoneta> pagato
        = PagatoInMonetaDocumento(run, pgRecDat, psRecDat, std::nullopt);
    // Without a foreign-currency result the euro amounts are compared exactly, before the rounding
    // applied to `residuo`.
    if (pagato ? pagato->confronto() == 0 : incassato == totale) {
        if (!togliCarico())
            return false;
        scrivi({ { "Saldato", QStringLiteral("S") } });
        t.conferma();
        return true;
    }
    // Collected beyond the total counts as open here: the negative residual is charged at the deadline.
    scrivi({ { "Saldato", QStringLiteral("N") } });

    // Only the deadline is wanted, so the result code is ignored.
    QDate scadenza;
    ContrProcConc(ctx, pvDataProcDa, pvDataProcA, u.CData(doc("DataSaldo"), true),
        datecassa::PagamentoQualsiasi, psTipoReg, scadenza);
    const QDate fineRegime = FineRegimeCassa(ctx);
    // The regime's end can only bring the deadline forward, even one extended by an open
    // procedure.
    if (fineRegime.isValid() && fineRegime < scadenza)
        scadenza = fineRegime;
    // The deadline day itself already charges: with a deadline of 2024-12-31, a run dated
    // 2024-12-30 stops here and keeps just the "N".
    if (run.mtDataElab < scadenza) {
        t.conferma();
        return true;
    }

    // Makes a repeated run replace the charge; otherwise a second set of year-end rows would join
    // the first.
    if (!togliCarico())
        return false;
    // No amount or journal line is set, because no collection stands behind this charge.
    ArgRipartIvaIncasso arg;
    arg.pbOltreScadenza = true;
    arg.pbSoloFineAnno = true;
    arg.ptDataIncasso = datecassa::SenzaFine;
    arg.ptDataScadenza = scadenza;
    if (!RipartIvaIncasso(ctx, run.msg, run, psMsgErr, pgRecDat, psRecDat, arg))
        return false;
    // `residuo` was computed before the charge and still holds, as the charge records no
    // collection. "S" replaces the "N" written above although money may still be due.
    pgRecDat.ModificaRec(psRecDat);
    pgRecDat.ScriviCampo(psRecDat, QStringLiteral("ImportoFineAnno"), QVariant::fromValue(residuo));
    pgRecDat.ScriviCampo(psRecDat, QStringLiteral("DataAggioFine"), scadenza);
    pgRecDat.ScriviCampo(psRecDat, QStringLiteral("Saldato"), QStringLiteral("S"));
    // When the remainder carries no tax the year stays -1, and the document keeps the zero key
    // left by the reversal.
    if (arg.piAnnoMovIvaFine >= 1) {
        pgRecDat.ScriviCampo(psRecDat, QStringLiteral("AnnoMovIva"), arg.piAnnoMovIvaFine);
        pgRecDat.ScriviCampo(psRecDat, QStringLiteral("NumRegMovIva"), arg.plNumRegMovIvaFine);
    }
    pgRecDat.AggiornaRec(psRecDat);
    t.conferma();
    return true;
}

bool SaldoDocCassaMotore::AggSaldoDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat,
    const QString &psRecDat, const QDate &ptProcConcDa, const QDate &ptProcConcA, const QString &psTipoReg)
{
    // The `pn::` prefix is needed: the bare name would find this member first and call itself
    // without end.
    return pn::AggSaldoDocCassa(run, psMsgErr, pgRecDat, psRecDat, ptProcConcDa, ptProcConcA, psTipoReg);
}

} // namespace pn
