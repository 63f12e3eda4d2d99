/*
 * Draws the protocol number of a companion registration, then checks that the book's activity has
 * its VAT summary for the year. LeggiNumProt picks the series, has the store advance the
 * numerator, and passes the activity it found to LeggiIvaRiep, whose answer becomes its own. Where
 * a numerator or summary row is missing, the host is asked to open the program that maintains it.
 */
#include "autom/NumProtCollegate.h"

#include "autom/AcquistoCollegate.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/host/MenuClient.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/LettureRegistriIva.h"
#include "store/NumeriProtocollo.h"

#include <QVariantList>

namespace pn {

namespace {

// Asks the host to start the suite program named by the two keys; the answer is not awaited.
void LanciaProgramma(Contesto &ctx, const QString &prim, const QString &sec)
{
    // LanciaComando receives only two fixed names, so the program keys travel through the context
    // and must be set before the call.
    ctx.gsLanciaKeyPrim = prim;
    ctx.gsLanciaKeySec = sec;
    try {
        ctx.Host().LanciaComando(QStringLiteral("Tutti"), QStringLiteral("SelezioneDaFile"));
    } catch (const ErroreVb &) {
        // The program is only a help for the operator; the numbering's answer does not change.
    }
}

} // namespace

bool LeggiNumProt(Contesto &ctx, SinkMessaggi &msg, const QString &osTipoArcPn, int32_t &plNumProt,
    const QString &psTipoReg, const QString &psPreProt, const QDate &ptDataReg, const QDate &ptDataProt,
    const QString &psSegnoPrinc, QString &psMotivo)
{
    const int16_t anno = static_cast<int16_t>(ptDataReg.year());
    psMotivo.clear();
    // Cleared before the draw, so a raised error or a refused retry leaves the caller with number
    // 0.
    plNumProt = 0;
    std::optional<ProtocolloTratto> tratto;
    try {
        // A companion registration knows no personal exception for purchase credit notes.
        const SerieProt serie = SerieProtocollo(ctx, psTipoReg, psSegnoPrinc, false);
        tratto = TraiNumeroProt(
            ctx, msg, anno, psTipoReg, psPreProt, serie, ptDataProt, !UgualeTesto(osTipoArcPn, "F"));
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
    if (!tratto)
        return false;
    if (tratto->rigaNuova)
        LanciaProgramma(ctx, QStringLiteral("CogeLin"), QStringLiteral("PrNu"));
    // Handed over before the summary check: a false answer from LeggiIvaRiep can therefore come
    // with a number already drawn.
    plNumProt = tratto->numero;
    return LeggiIvaRiep(ctx, msg, tratto->attivita, anno, true, psMotivo);
}

bool LeggiIvaRiep(Contesto &ctx, SinkMessaggi &msg, const QString &lsDitAttivita, int16_t piAnno,
    bool pbVerEsist, QString &psMotivo)
{
    QVariantList campi { QStringLiteral("UltPerElab"), QStringLiteral("TipoLiq"),
        QStringLiteral("DataUltAgg") };
    if (CaricaIvaRiep(ctx, msg, campi, piAnno, lsDitAttivita))
        return true;
    // Without pbVerEsist a missing row answers false with psMotivo untouched; so does an activity
    // whose year is 0 or 100.
    if (pbVerEsist) {
        if (lsDitAttivita.trimmed().isEmpty()) {
            psMotivo = QStringLiteral("Manca codice attività - Verificare Libri Iva");
        } else if (piAnno != 0 && piAnno != 100) {
            psMotivo = QStringLiteral("Manca il riepilogo Iva dell'anno ") + QString::number(piAnno)
                + QStringLiteral(" per l'attività ") + lsDitAttivita;
            LanciaProgramma(ctx, QStringLiteral("CogeGIva"), QStringLiteral("DGIv"));
        }
    }
    return false;
}

} // namespace pn
