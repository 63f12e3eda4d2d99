/*
 * Adapts the common companion procedure to domestic purchases under reverse charge, whole or
 * mixed. Besides texts, accounts and switches, its shared description carries two small functions
 * that read the purchase: one detects the mixed mode, the other adds header columns. Both entry
 * points pass it to `CreaCollegate` and return its result.
 */
#include "autom/CreaCollegate.h"

#include "platform/util/UgualeTesto.h"

#include "autom/RigheIvaCollegate.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"

namespace pn {

const TipoCollegata &TipoRevCharge()
{
    static const TipoCollegata tipo = [] {
        TipoCollegata t;
        t.codice = QStringLiteral("RevCharge");
        t.causaleNonValida
            = QStringLiteral("Causale concatenata per creare movimenti Reverse-Charge non valida");
        t.mancaCliente = QStringLiteral("Manca Conto cliente collegato per creare movimento Reverse-Charge");
        t.clienteInesistente = QStringLiteral("Cliente collegato per creare movimenti RevCharge inesistente");
        t.righeIvaNonScritte = QStringLiteral("Errore nella scrittura delle righe iva per Reverse-Charge");
        t.rigaIvaNonScritta = QStringLiteral("Errore nella creazione riga iva per Reverse-Charge");
        t.nonRiuscita = QStringLiteral("Creazione registrazioni Reverse-Charge non riuscita");
        t.prefissoErrore = QStringLiteral("Creazione registrazioni Reverse-Charge:");
        t.contoIva = { QStringLiteral("CauCon.GruppoIvaVen"), QStringLiteral("CauCon.MastroIvaVen"),
            QStringLiteral("CauCon.ContoIvaVen") };
        t.righeIva = RigheIvaRevCharge;
        t.righeDett = CreaRevChargeDett;
        // Surrounding blanks are ignored, so " M " also selects the mixed mode, where customer and
        // tax follow the codes taken.
        t.misto = [](const AcquistoCollegate &a) { return UgualeTesto(a.revCharge.trimmed(), "M"); };
        // The VAT period and year go together or not at all.
        t.testataIntegrazione = [](const AcquistoCollegate &a, GestRecDat &rs, const QString &k) {
            // Tests for blank text, not for zero: period "3" with a blank year writes neither
            // column, while "0" counts as set.
            if (a.periodoIva.trimmed().isEmpty() || a.annoIva.trimmed().isEmpty())
                return;
            rs.ScriviCampo(k, QStringLiteral("PeriodoIva"), ggUtil().CIntero(a.periodoIva));
            rs.ScriviCampo(k, QStringLiteral("AnnoIva"), ggUtil().CIntero(a.annoIva));
        };
        t.copiaSenzaRicavo = true;
        // Has effect just for codes that were not replaced, since `sostituisceCodici` stays true
        // here.
        t.indetrSuRicavi = true;
        // The caller must keep the returned `EsitoCollegate`: its `muRevImposta` is what the cash
        // payment of the same commit takes off the amount paid.
        t.impostaPerCassa = true;
        return t;
    }();
    return tipo;
}

EsitoCollegate CreaRevCharge(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq)
{
    return CreaCollegate(ctx, msg, lock, acq, TipoRevCharge());
}

EsitoCollegate CreaRevCharge(const AcquistoCollegate &acq)
{
    return CreaRevCharge(gContesto(), MessaggiProgramma(), ggComLock(), acq);
}

} // namespace pn
