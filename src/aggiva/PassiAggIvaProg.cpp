#include "aggiva/PassiAggIvaProg.h"

#include "aggiva/Ventilazione.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QSqlQuery>

namespace pn {

PassiAggIvaProg::PassiAggIvaProg(
    const Contesto &ctx, const ParametriAggIva &par, const QString &plafPeriodoDa)
    : ctx_(ctx)
    , segno_(par.segno)
    , simulazione_(par.simulazione)
    , plafPeriodoDa_(plafPeriodoDa)
{ }

void PassiAggIvaProg::PrimaDellaRiga(const RigaAggIva &r)
{
    if (!inCorso_ || r.anno != anno_ || r.numReg != numReg_) {
        if (!simulazione_)
            VerificaRegistrazioneLibera(ctx_, r.anno, r.numReg);
        inCorso_ = true;
        anno_ = r.anno;
        numReg_ = r.numReg;
        totali_ = {};
    }
    SommaTotaliClieForn(totali_, r, segno_, ctx_.monDitta.numDec);
}

void PassiAggIvaProg::DopoLaRiga(const RigaAggIva &r, const StatoRigaIva &stato)
{
    VentilazioneEPlafond(ctx_, r, stato, segno_, simulazione_, plafPeriodoDa_);
}

void PassiAggIvaProg::FineMovimento(const RigaAggIva &p)
{
    const TotaliClieForn &t = totali_;
    AggPdcProgIva(ctx_, p.tipoCausale, p.numReg, p.anno, p.annoDataReg, t.dTotImponibile, t.dTotImposta,
        t.dTotEsente, t.dTotCFImpon, t.dTotCFImposta, t.dTotCFEsente, t.dTotCFNonImpon, t.dTotCFImpNonEsposto,
        t.dTotFornImpSenzaSepDic, p.rifAnniPrec.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0,
        p.annoDataDoc, segno_, p.tipoPartita, p.gruppoPartita, p.mastroPartita, p.contoPartita);
}

void VerificaRegistrazioneLibera(const Contesto &ctx, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT Utente FROM LockGest WHERE Tipo = %1 AND Anno = %2 AND NumReg = %3")
            .arg(u.FormatSql(Archivi()[0].tipoGestione, tiposql::Testo), u.FormatSql(anno, tiposql::Intero),
                u.FormatSql(numReg, tiposql::Lungo)));
    if (!q.next())
        return;
    const QString utente = q.value(0).toString();
    throw ErroreVb(errori::TabellaInUso,
        QStringLiteral("Registrazione in uso%1 - Anno: %2 Numero: %3")
            .arg(utente.trimmed().isEmpty() ? QString() : QStringLiteral(" da ") + utente.trimmed())
            .arg(anno)
            .arg(numReg),
        QStringLiteral("AggIvaProg"));
}

} // namespace pn
