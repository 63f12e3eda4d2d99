/*
 * Looks a currency up by its code with one query and hands back its decimals, operator and flag,
 * with fixed values when no row is found.
 */
#include "common/LeggiMoneta.h"

#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"

namespace pn {

int32_t LeggiMoneta(const QString &psMoneta, int32_t *pvNumDecGest, int32_t *pvNumDec, QString &psOperatore,
    QString &psCee, DbConn *conn, const QString &chiave)
{
    DbConn &c = conn ? *conn : ggDbConn();
    // An empty key means the company connection's key, even when the caller passed a `conn` of its
    // own.
    const QString chiaveConn = chiave.isEmpty() ? gsConnessione : chiave;
    GestRecDat rec; // its recordsets go with it when the call ends
    const QString rs = rec.ApriRecDat(c, chiaveConn, QString(),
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
    // The amount decimals win whenever they are asked for. With NumDec 2 and NumDecGest 4 the
    // result is 4 only when pvNumDecGest alone is given; with both pointers or neither it is 2.
    if (pvNumDec) {
        *pvNumDec = numDec;
        if (pvNumDecGest)
            *pvNumDecGest = numDecGest;
        return numDec;
    }
    if (pvNumDecGest) {
        *pvNumDecGest = numDecGest;
        return numDecGest;
    }
    return numDec;
}

} // namespace pn
