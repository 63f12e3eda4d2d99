/*
 * Sets up the intra-EU purchase for the common companion procedure: a description built once and
 * shared read-only, and two entry points that hand it to `CreaCollegate`. The short entry point
 * fills in the program's own context, messages and lock module, then calls the long one.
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

const TipoCollegata &TipoIntraCee()
{
    static const TipoCollegata tipo = [] {
        TipoCollegata t;
        t.codice = QStringLiteral("IntraCee");
        t.causaleNonValida = QStringLiteral("Causale concatenata per creare movimenti IntraCee non valida");
        t.mancaCliente = QStringLiteral("Manca Conto cliente collegato per creare movimento IntraCee");
        t.clienteInesistente = QStringLiteral("Cliente collegato per creare movimenti IntraCee inesistente");
        // Needed because `copiaSenzaRicavo` keeps its default of false: with no revenue account on
        // customer or causal the registrations cannot be made, and this text says why.
        t.mancaRicavo
            = QStringLiteral("Nel cliente collegato manca Conto di ricavo per creare movimento IntraCee");
        t.righeIvaNonScritte = QStringLiteral("Errore nella scrittura delle righe iva per Intracee");
        t.rigaIvaNonScritta = QStringLiteral("Errore nella creazione riga iva per Intracee");
        t.nonRiuscita = QStringLiteral("Creazione registrazioni Intracee non riuscita");
        t.prefissoErrore = QStringLiteral("Creazione registrazioni Intracee:");
        t.contoIva = { QStringLiteral("CauCon.GruppoIvaVenCee"), QStringLiteral("CauCon.MastroIvaVenCee"),
            QStringLiteral("CauCon.ContoIvaVenCee") };
        // Tried when the intra-EU parameters above give no group; both lists must keep the order
        // group, ledger, account.
        t.contoIvaRiserva = { QStringLiteral("CauCon.GruppoIvaVen"), QStringLiteral("CauCon.MastroIvaVen"),
            QStringLiteral("CauCon.ContoIvaVen") };
        t.righeIva = RigheIvaIntraCee;
        // The switches not set keep their defaults: partly non-deductible codes are replaced, the
        // VAT account carries the whole tax and `CreaIntraCeeDett` writes the lines.
        return t;
    }();
    return tipo;
}

EsitoCollegate CreaIntraCee(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq)
{
    return CreaCollegate(ctx, msg, lock, acq, TipoIntraCee());
}

EsitoCollegate CreaIntraCee(const AcquistoCollegate &acq)
{
    return CreaIntraCee(gContesto(), MessaggiProgramma(), ggComLock(), acq);
}

} // namespace pn
