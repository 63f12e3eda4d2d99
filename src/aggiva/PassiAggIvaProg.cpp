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
            TrattieniRegistrazione(ctx_, r.anno, r.numReg);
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
    RilasciaRegistrazione(ctx_, p.anno, p.numReg);
}

namespace {

QString CondizioneBlocco(int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral("Tipo = %1 AND Anno = %2 AND NumReg = %3")
        .arg(u.FormatSql(Archivi()[0].tipoGestione, tiposql::Testo), u.FormatSql(anno, tiposql::Intero),
            u.FormatSql(numReg, tiposql::Lungo));
}

ErroreVb InUso(int16_t anno, int32_t numReg, const QString &utente)
{
    return ErroreVb(errori::TabellaInUso,
        QStringLiteral("Registrazione in uso%1 - Anno: %2 Numero: %3")
            .arg(utente.trimmed().isEmpty() ? QString() : QStringLiteral(" da ") + utente.trimmed())
            .arg(anno)
            .arg(numReg),
        QStringLiteral("AggIvaProg"));
}

} // namespace

void TrattieniRegistrazione(const Contesto &ctx, int16_t anno, int32_t numReg)
{
    VerificaRegistrazioneLibera(ctx, anno, numReg);
    const Utilita &u = ggUtil();
    try {
        ctx.Db().Scrivi(ctx.gsConnessione,
            QStringLiteral(
                "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES (%1, %2, %3, "
                "%4, 'I', 'C')")
                .arg(u.FormatSql(Archivi()[0].tipoGestione, tiposql::Testo),
                    u.FormatSql(anno, tiposql::Intero), u.FormatSql(numReg, tiposql::Lungo),
                    u.FormatSql(ctx.gsUtente, tiposql::Testo)),
            true);
    } catch (const ErroreVb &e) {
        // another workstation took the entry between the look and the insert
        if (EChiaveDuplicata(e))
            throw InUso(anno, numReg, QString());
        throw;
    }
}

void RilasciaRegistrazione(const Contesto &ctx, int16_t anno, int32_t numReg)
{
    ctx.Db().Scrivi(
        ctx.gsConnessione, QStringLiteral("DELETE FROM LockGest WHERE ") + CondizioneBlocco(anno, numReg));
}

void VerificaRegistrazioneLibera(const Contesto &ctx, int16_t anno, int32_t numReg)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT Utente FROM LockGest WHERE ") + CondizioneBlocco(anno, numReg));
    if (q.next())
        throw InUso(anno, numReg, q.value(0).toString());
}

} // namespace pn
