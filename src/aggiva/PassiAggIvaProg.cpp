/*
 * Gathers the customer and supplier totals of an entry while the run goes through its VAT rows,
 * and books them when the entry ends. A row passes through PrimaDellaRiga and then DopoLaRiga;
 * FineMovimento follows the entry's last row. The rows of one entry must come together, because a
 * change of year or number starts the totals again from zero.
 */
#include "aggiva/PassiAggIvaProg.h"

#include "aggiva/Ventilazione.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "store/Archivi.h"

namespace pn {

PassiAggIvaProg::PassiAggIvaProg(
    const Contesto &ctx, const ParametriAggIva &par, const QString &plafPeriodoDa)
    : ctx_(ctx)
    , blocchi_(ctx, MessaggiProgramma())
    , segno_(par.segno)
    , simulazione_(par.simulazione)
    , plafPeriodoDa_(plafPeriodoDa)
{ }

void PassiAggIvaProg::PrimaDellaRiga(const RigaAggIva &r)
{
    if (!inCorso_ || r.anno != anno_ || r.numReg != numReg_) {
        // The lock comes before the new key is stored: when it is refused, the exception leaves
        // key and totals of the previous entry unchanged.
        if (!simulazione_)
            trattieni(r.anno, r.numReg);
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
    // The lock is given up after the totals have been booked; if the booking throws, this line is
    // not reached.
    blocchi_.SbloccaRecord(handle_, true);
}

namespace {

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

void PassiAggIvaProg::trattieni(int16_t anno, int32_t numReg)
{
    QString utente;
    const int16_t esito = blocchi_.Trattieni(
        QStringLiteral("I"), Archivi()[0].tipoGestione, anno, numReg, QStringLiteral("C"), handle_, utente);
    // Whatever result is not Fatto stops the run, with the user's name in the message when there
    // is one.
    if (esito != esitoblocco::Fatto)
        throw InUso(anno, numReg, utente);
}

} // namespace pn
