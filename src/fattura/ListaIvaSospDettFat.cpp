// The deferred-VAT pick list of the invoice editor: the VAT codes of the document a collection
// or payment settles, with what is still to pay, and the chosen one taken into the line.

#include "fattura/FrmListaIvaSosp.h"
#include "fattura/frmPNDettFat.h"

#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "iva/CalcoloIva.h"
#include "iva/IvaSospesaDaPagare.h"
#include "kit/ui/FinestraFiglia.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/RiferimentoDocumento.h"
#include "platform/util/Utilita.h"

#include <QLabel>
#include <QLineEdit>

namespace pn {

// Opens the list over a recordset that the editor owns. The recordset stays open under msRsIvaSosp
// while the list is up, and DopoListaIvaSospDaPag reads the chosen row from it and then closes it.
void frmPNDettFat::ListaIvaSospDaPag()
{
    const Utilita &u = ggUtil();
    // A positive oiInDett means that a child window is already up: 2 for the VAT summary, 3 for
    // this list. The document is searched by prefix, number and date, so all three are required.
    if (oiInDett > 0 || u.Vuoto(membri.osPreDoc) || u.Vuoto(membri.osNumDoc) || u.Vuoto(membri.osDataDoc))
        return;
    try {
        DocumentoIvaSospesa d;
        d.osFilePNTest = membri.osFilePNTest;
        d.osFilePNIva = membri.osFilePNIva;
        d.osTipoCausale = membri.osTipoCausale;
        d.anno = u.CIntero(membri.osAnno);
        d.numReg = u.CLungo(membri.osNumReg);
        // The account in field 170 is split into its three parts, written straight into the search
        // data.
        DividiConto(u.CodiceDaCampo(txt(170)->text(), QStringLiteral("Conto")), d.gruppo, d.mastro, d.conto);
        d.preDoc = membri.osPreDoc;
        d.numDoc = membri.osNumDoc;
        d.dataDoc = u.CData(membri.osDataDoc);
        const IstruzioneLegata sql = SqlIvaSospesaDaPagare(ctx_.Db().dialetto(ctx_.gsConnessione), d);
        msRsIvaSosp = mgRsIvaSosp.ApriRecDatLegato(
            ctx_.Db(), ctx_.gsConnessione, QString(), sql.sql, sql.valori, tiporecdat::Dynaset);
        // Nothing to choose from: the recordset is closed and its name cleared, since a name left
        // behind would be taken for an open recordset. oiInDett has not been touched yet, so it
        // needs no reset.
        if (mgRsIvaSosp.RecDatVuoto(msRsIvaSosp)) {
            MostraMessaggio(MessaggiProgramma(),
                QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"));
            mgRsIvaSosp.ChiudiRecDat(msRsIvaSosp);
            msRsIvaSosp.clear();
            return;
        }
        mfrmListaIvaSosp = std::make_unique<FrmListaIvaSosp>();
        FrmListaIvaSosp &l = *mfrmListaIvaSosp;
        l.osNumReg = membri.osNumReg;
        l.osDataReg = membri.osDataReg;
        l.osCausale = membri.osCausale;
        l.osLabCausale = membri.osLabCausale;
        l.osProt = TestoRiferimento(membri.osPreProt, membri.osNumProt, membri.osDataProt);
        l.osDoc = TestoRiferimento(membri.osPreDoc, membri.osNumDoc, membri.osDataDoc);
        l.osMoneta = membri.osMoneta;
        l.osImportoMon = txt(40)->text();
        l.osImporto = txt(90)->text();
        l.osNumDecMon = membri.osNumDecMon;
        l.osClieForn = membri.osClieForn;
        l.osClieFornDesc = membri.osClieFornDesc;
        l.osClieFornLabel1 = membri.osClieFornLabel1;
        // The list works on the editor's own recordset, not on a copy; the row it leaves current
        // is the one read back afterwards.
        l.ogRecDat = &mgRsIvaSosp;
        l.osRecDat = msRsIvaSosp;
        // Set before the window loads, so that a second request for this list or for the VAT
        // summary is refused while it opens.
        oiInDett = 3;
        l.osKeySec = osKeySec;
        l.Carica();
        l.Mostra();
        // The choice is handled in the callback, so nothing after this call may count on it.
        ApriFinestraFiglia(l, *this, [this] { DopoListaIvaSospDaPag(); });
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        // The window goes first because it points to the recordset closed next. Each step checks
        // what was reached, as the error may have come before either existed.
        if (mfrmListaIvaSosp) {
            if (mfrmListaIvaSosp->Caricata())
                mfrmListaIvaSosp->Scarica();
            mfrmListaIvaSosp.reset();
        }
        if (!msRsIvaSosp.isEmpty())
            mgRsIvaSosp.ChiudiRecDat(msRsIvaSosp);
        msRsIvaSosp.clear();
        setEnabled(true);
        oiInDett = -1;
    }
}

void frmPNDettFat::DopoListaIvaSospDaPag()
{
    const Utilita &u = ggUtil();
    try {
        // A row is taken only if the list was confirmed and the recordset stands on a real row.
        // The name is tested before the position, so a recordset that is not open is never
        // queried.
        const bool scelta = mfrmListaIvaSosp && mfrmListaIvaSosp->obConferma && !msRsIvaSosp.isEmpty()
            && mgRsIvaSosp.PosizioneRec(msRsIvaSosp) >= 0 && !mgRsIvaSosp.FineRecDat(msRsIvaSosp);
        if (scelta) {
            const QString iva = mgRsIvaSosp.LeggiCampo(msRsIvaSosp, QStringLiteral("Iva")).toString();
            const Valuta daPagare
                = u.CValuta(mgRsIvaSosp.LeggiCampo(msRsIvaSosp, QStringLiteral("ImportoDaPagare")));
            // The code as if chosen by the operator (side, margin-scheme and plafond checks), then
            // the amount still to pay; the tax follows the code's rate, not the tax still to pay.
            txt(30)->setText(iva);
            MostraIva(true);
            txt(40)->setText(ImportoConMigliaia(daPagare, membri.oiNumDecMon));
            // The amount must already be in field 40. With 100.00 to pay at a 22% rate the tax
            // becomes 22.00, even if the list shows less tax still due. The entry-currency tax
            // comes first, then the converted amount, then the tax that goes with it.
            CalcImposta(true);
            CalcImpMonCor();
            CalcImposta(false);
        }
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    // Reached after a choice, a refusal or a reported error alike, since the handler above does
    // not return; the recordset is closed and the editor enabled again in each case.
    if (!msRsIvaSosp.isEmpty())
        mgRsIvaSosp.ChiudiRecDat(msRsIvaSosp);
    msRsIvaSosp.clear();
    setEnabled(true);
    show();
    // The list is still unloading: it goes once its unload is over.
    if (FrmListaIvaSosp *l = mfrmListaIvaSosp.release())
        l->deleteLater();
    // Not positive, so the guard in ListaIvaSospDaPag lets the list be opened again; the return
    // from the VAT summary leaves the same value.
    oiInDett = -1;
}

} // namespace pn
