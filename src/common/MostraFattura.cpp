#include "common/MostraFattura.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/GestRecDat.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Utilita.h"

namespace pn {

void MostraFattura(Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumRif)
{
    const Utilita &u = ggUtil();
    GestRecDat rs;
    QString k;
    QString accomp;
    try {
        k = rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, QString(),
            QStringLiteral("Select FattAccomp from FatTest Where Anno = ")
                + u.FormatSql(piAnno, tiposql::Intero) + QStringLiteral(" And NumRif = ")
                + u.FormatSql(plNumRif, tiposql::Lungo),
            false, tiporecdat::Snapshot);
        if (rs.RecDatVuoto(k)) {
            rs.ChiudiRecDat(k);
            return;
        }
        accomp = rs.LeggiCampo(k, QStringLiteral("FattAccomp")).toString().trimmed();
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        if (!k.isEmpty())
            rs.ChiudiRecDat(k);
        return;
    }

    // From here on a failed hand-over leaves the rest to run.
    try {
        if (ctx.ggMenuClient)
            ctx.ggMenuClient->ScriviParScambio(
                QStringLiteral("FatAnno"), 12, true, QVariant::fromValue(piAnno));
    } catch (const ErroreVb &) { }
    try {
        if (ctx.ggMenuClient)
            ctx.ggMenuClient->ScriviParScambio(
                QStringLiteral("FatNumRif"), 12, true, QVariant::fromValue(plNumRif));
    } catch (const ErroreVb &) { }
    ctx.gsLanciaKeyPrim = QStringLiteral("Fatture");
    if (accomp.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        ctx.gsLanciaKeySec = QStringLiteral("Dett");
    else if (accomp.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        ctx.gsLanciaKeySec = QStringLiteral("Acc");
    else
        ctx.gsLanciaKeySec = QStringLiteral("Dir");
    try {
        if (ctx.ggMenuClient)
            ctx.ggMenuClient->LanciaComando(QStringLiteral("Tutti"), QString());
    } catch (const ErroreVb &) { }
    rs.ChiudiRecDat(k);
}

void MostraFattura(int16_t piAnno, int32_t plNumRif)
{
    MostraFattura(gContesto(), MessaggiProgramma(), piAnno, plNumRif);
}

} // namespace pn
