#include "iva/SplitPayment.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "regole/ArrotondamentoIva.h"

namespace pn {

bool SplitPaymentApplicabile(const SplitPaymentFattura &f)
{
    return f.obSplitPay && f.obInIns
        && (UgualeTesto(f.mov.osTipoCausale, "V") || UgualeTesto(f.mov.osTipoCausale, "IS"));
}

bool CreaRigheSplitPay(
    const Contesto &ctx, SinkMessaggi &msg, const SplitPaymentFattura &f, RigheAutomatiche &scritte)
{
    if (!SplitPaymentApplicabile(f))
        return true;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        RigheAutomatiche vecchie = scritte;
        TogliRigheAutomatiche(ctx, f.mov, vecchie);
        RigheAutomatiche nuove;
        if (ConfrontaImporti(f.totImpostaMon, f.totImpostaIndetrMon, -8) != 0) {
            const Valuta mon = f.totImpostaMon - f.totImpostaIndetrMon;
            const Valuta gest = f.totImposta - f.totImpostaIndetr;
            const auto scrivi = [&](const ContoRiga &conto, const QString &segno) {
                nuove.append({ ScriviRigaAutomatica(ctx, f.mov, f.rif, conto, segno, mon, gest), conto });
            };
            if (UgualeTesto(f.mov.osTipoCausale, "IS")) {
                scrivi(f.contoIvaSospVend, InvertiSegno(f.osSegnoPrinc));
            } else {
                ContoRiga cliente { f.oiTipoConto, {}, {}, {} };
                DividiConto(f.osClieForn, cliente.gruppo, cliente.mastro, cliente.conto);
                scrivi(cliente, InvertiSegno(f.osSegnoPrinc));
                scrivi(f.contoIva, f.osSegnoPrinc);
            }
        }
        t.conferma();
        scritte = nuove;
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
