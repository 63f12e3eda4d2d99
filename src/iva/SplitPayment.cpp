/*
 * Moves the deductible VAT of a split payment sale off the customer, or off the suspended VAT
 * account for an "IS" entry, by writing automatic lines. The public entry point checks that the
 * entry qualifies, removes the lines of an earlier attempt, writes the new ones and confirms them
 * together. The caller's list of written lines is the state carried between attempts.
 */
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

void CreaRigheSplitPayIns(const Contesto &ctx, const SplitPaymentFattura &f, const QString &segno,
    const ContoRiga &conto, RigheAutomatiche &scritte)
{
    if (ConfrontaImporti(f.totImpostaMon, f.totImpostaIndetrMon, -8) == 0)
        return;
    const Valuta mon = f.totImpostaMon - f.totImpostaIndetrMon;
    const Valuta gest = f.totImposta - f.totImpostaIndetr;
    scritte.append({ ScriviRigaAutomatica(ctx, f.mov, f.rif, conto, segno, mon, gest), conto });
}

bool CreaRigheSplitPay(
    const Contesto &ctx, SinkMessaggi &msg, const SplitPaymentFattura &f, RigheAutomatiche &scritte)
{
    if (!SplitPaymentApplicabile(f))
        return true;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // Removal works on a copy, and `scritte` is replaced only after the confirmation: if
        // anything fails, the list still names the lines that remain in the database.
        RigheAutomatiche vecchie = scritte;
        TogliRigheAutomatiche(ctx, f.mov, vecchie);
        RigheAutomatiche nuove;
        if (UgualeTesto(f.mov.osTipoCausale, "IS")) {
            CreaRigheSplitPayIns(ctx, f, InvertiSegno(f.osSegnoPrinc), f.contoIvaSospVend, nuove);
        } else {
            ContoRiga cliente { f.oiTipoConto, {}, {}, {} };
            DividiConto(f.osClieForn, cliente.gruppo, cliente.mastro, cliente.conto);
            // The two lines offset each other: with a main side of "D" and 22.00 of deductible
            // VAT, the customer gets 22.00 on "A" and the VAT account 22.00 on "D".
            CreaRigheSplitPayIns(ctx, f, InvertiSegno(f.osSegnoPrinc), cliente, nuove);
            CreaRigheSplitPayIns(ctx, f, f.osSegnoPrinc, f.contoIva, nuove);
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
