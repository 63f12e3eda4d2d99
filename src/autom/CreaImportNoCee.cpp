/*
 * Describes the non-EU import to the common companion procedure and offers two ways to run it. The
 * description, built once on first use, holds texts, account parameters, row writers and switches.
 * Both entry points end in `CreaCollegate` with it; the short one first supplies the program's
 * context, messages and lock module.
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

const TipoCollegata &TipoImportNoCee()
{
    static const TipoCollegata tipo = [] {
        TipoCollegata t;
        t.codice = QStringLiteral("ImportNoCee");
        t.causaleNonValida
            = QStringLiteral("Causale concatenata per creare movimenti ImportNoCee non valida");
        t.mancaCliente
            = QStringLiteral("Manca Conto cliente collegato per creare movimento Importazione NoCee");
        t.clienteInesistente
            = QStringLiteral("Cliente collegato per creare movimenti Importazione NoCee inesistente");
        t.righeIvaNonScritte
            = QStringLiteral("Errore nella scrittura delle righe iva per Importazione NoCee");
        t.rigaIvaNonScritta = QStringLiteral("Errore nella creazione riga iva per Importazione NoCee");
        t.nonRiuscita = QStringLiteral("Creazione registrazioni Importazione NoCee non riuscita");
        t.nonRiuscitaChiusura = QStringLiteral("Creazione registrazioni ImportNoCee non riuscita");
        t.prefissoErrore = QStringLiteral("Creazione registrazioni ImportNoCee:");
        // No `contoIvaRiserva` follows, so these parameters, in the order group, ledger, account,
        // are the sole fallback when the causal's own VAT account is incomplete.
        t.contoIva = { QStringLiteral("CauCon.GruppoIvaVen"), QStringLiteral("CauCon.MastroIvaVen"),
            QStringLiteral("CauCon.ContoIvaVen") };
        t.righeIva = RigheIvaImportNoCee;
        t.righeDett = CreaImportNoCeeDett;
        t.ricavoDalCliente = false;
        // A causal without a counterpart account leads to copied purchase lines instead of a
        // refusal, which is why `mancaRicavo` stays empty.
        t.copiaSenzaRicavo = true;
        t.integrazioneSoloVendite = true;
        t.sostituisceCodici = false;
        t.indetrSuRicavi = true;
        // With a tax of 22, 10 of it non-deductible, the revenue lines keep the 10 and the VAT
        // account carries 12.
        t.indetrNeiRicavi = true;
        t.copiaRiepilogata = true;
        return t;
    }();
    return tipo;
}

EsitoCollegate CreaImportNoCee(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq)
{
    return CreaCollegate(ctx, msg, lock, acq, TipoImportNoCee());
}

EsitoCollegate CreaImportNoCee(const AcquistoCollegate &acq)
{
    return CreaImportNoCee(gContesto(), MessaggiProgramma(), ggComLock(), acq);
}

} // namespace pn
