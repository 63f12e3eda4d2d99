/*
 * Reads the invoice's kind, leaves its year and number with the host, sets the launch keys in the
 * context and only then sends the command, so that everything is in place when the host acts. A
 * failed read is shown and ends the call, whereas each host call has its own try and an ErroreVb
 * there is dropped.
 */
#include "common/MostraFattura.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "store/LettureMovimento.h"

namespace pn {

void MostraFattura(Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumRif)
{
    QString accomp;
    try {
        const std::optional<QString> letto = LeggiFattAccomp(ctx, piAnno, plNumRif);
        // Leaves before the context or the host's parameters are touched, so an earlier launch key
        // survives.
        if (!letto)
            return;
        accomp = *letto;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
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
    // The keys are written even when there is no host client. "D" or "d" gives "Dett", "S" or "s"
    // gives "Acc", and anything else, empty text included, gives "Dir".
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
}

void MostraFattura(int16_t piAnno, int32_t plNumRif)
{
    MostraFattura(gContesto(), MessaggiProgramma(), piAnno, plNumRif);
}

} // namespace pn
