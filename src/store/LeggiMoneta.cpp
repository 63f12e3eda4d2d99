/*
 * Looks up one currency row by its code, falls back to fixed values when there is no row, and
 * hands the decimals back through optional pointers and as the result.
 */
#include "store/LeggiMoneta.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"

namespace pn {

int32_t LeggiMoneta(const Contesto &ctx, const QString &psMoneta, int32_t *pvNumDecGest, int32_t *pvNumDec,
    QString &psOperatore, QString &psCee)
{
    GestRecDat rec; // its recordsets go with it when the call ends
    const QString rs = rec.ApriRecDat(ctx.Db(), ctx.gsConnessione, QString(),
        QStringLiteral("Select * from Monete where moneta = ") + ggUtil().FormatSql(psMoneta, tiposql::Testo),
        false, tiporecdat::Snapshot);
    int32_t numDec = 2;
    int32_t numDecGest = 2;
    if (rec.RecDatVuoto(rs)) {
        psOperatore = QStringLiteral("/");
        psCee = QStringLiteral("N");
    } else {
        numDec = ggUtil().CLungo(rec.LeggiCampo(rs, QStringLiteral("NumDec")));
        numDecGest = ggUtil().CLungo(rec.LeggiCampo(rs, QStringLiteral("NumDecGest")));
        psOperatore = rec.LeggiCampo(rs, QStringLiteral("Operatore")).toString();
        psCee = rec.LeggiCampo(rs, QStringLiteral("Cee")).toString();
    }
    // With pvNumDec given the result is NumDec even when pvNumDecGest is given too: for NumDec 2
    // and NumDecGest 5 both pointers are filled and the call returns 2.
    if (pvNumDec) {
        *pvNumDec = numDec;
        if (pvNumDecGest)
            *pvNumDecGest = numDecGest;
        return numDec;
    }
    // Reached only when pvNumDec is null; the same row then returns 5.
    if (pvNumDecGest) {
        *pvNumDecGest = numDecGest;
        return numDecGest;
    }
    return numDec;
}

int32_t LeggiMoneta(
    const QString &psMoneta, int32_t *pvNumDecGest, int32_t *pvNumDec, QString &psOperatore, QString &psCee)
{
    return LeggiMoneta(gContesto(), psMoneta, pvNumDecGest, pvNumDec, psOperatore, psCee);
}

} // namespace pn
