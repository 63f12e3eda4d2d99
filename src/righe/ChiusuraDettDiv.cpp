#include "righe/frmPNDettDiv.h"

#include "app/Chiusura.h"
#include "app/frmPrincipale.h"
#include "common/ImpostaForm.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/ModelloLinee.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "righe/UscitaDettaglio.h"
#include "store/ComLock.h"
#include "store/CommitDettaglio.h"

#include <QApplication>
#include <QLineEdit>

namespace pn {

namespace {

const QString Verificare = QStringLiteral("\r\nVerificare la correttezza del movimento");

} // namespace

ComLock &frmPNDettDiv::blocchi() const
{
    return oBlocchi ? *oBlocchi : ggComLock();
}

void frmPNDettDiv::RitornaAllaTestata(bool pbAgg, bool pbCreoScad, bool pbModif)
{
    if (mbRitornato || !DopoGestDettaglioDiv)
        return;
    mbRitornato = true;
    bool inIns = obInIns;
    RitornoDopoChiusura(pbAgg, [&] { DopoGestDettaglioDiv(pbAgg, inIns, pbCreoScad, pbModif); });
}

void frmPNDettDiv::Form_Unload(bool &annulla)
{
    // Handed back already (a load that failed): nothing left to commit or discard.
    if (mbRitornato || !ogLinPag)
        return;
    // The component's "Chiudi" commits, and so does the end of the program; the close box leaves
    // as "EsciNoSalva" does, with its question.
    const bool daChiudi = (mbChiudiDaComp == 1 && LinPag().ModoUscita() == 1) || ScaricamentoInCorso();
    // A new line with no account typed is dropped first; one with an account is the component's.
    const bool nuovaInCorso = LinPag().StatoLinPag() == 2;
    if (nuovaInCorso) {
        try {
            AnnullaIns(righe, txt(20), [this](const QString &k) { return Comando(k); });
        } catch (...) { }
        mbDaTastoF10 = 0;
        mbChiudiDaComp = 0;
    }
    bool aggiornato = false, creaScad = false;
    if (chiudiRighe(daChiudi, annulla, aggiornato, creaScad))
        // The lines are posted or given up: the header's own work with the entry comes after
        // the close, on a link of its own.
        fineChiusura(aggiornato, creaScad, mbAgg);
    // Refused: the operator goes on where he was, the balance proposed again on the new line.
    else if (annulla && !mbRitornato && ogLinPag && oiInDett <= 0)
        ProntoDopoChiusuraRifiutata(
            righe, *this, txt, txt(20), nuovaInCorso, [this](const QString &k) { return Comando(k); });
}

bool frmPNDettDiv::chiudiRighe(bool daChiudi, bool &annulla, bool &aggiornato, bool &creaScad)
{
    // A server link lost in the close stays lost until the close is over: no step goes on, on a
    // new link, after one that failed.
    DbConn::Operazione operazione(ctx_.Db());
    try {
        // The entry's lock no longer this program's (told): left, nothing written or asked.
        if (oiInDett <= 0 && SoloUscita(righe))
            return true;
        if (!campoAttivoVerificato() || oiInDett > 0) {
            annulla = true;
            return false;
        }
        const bool conferma = SalvaInUscita(daChiudi, mbSalvaUscendo, oiAggTest);
        if (!(conferma ? confermaRighe(aggiornato, creaScad) : scartaRighe(aggiornato))) {
            annulla = !SoloUscita(righe);
            return !annulla;
        }
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e, {}, Verificare);
        mbChiudiDaComp = 0;
        // A lost link leaves the lines as they were: the editor stays open on them, and the next
        // close connects again.
        if (ECollegamentoPerso(e)) {
            annulla = true;
            return false;
        }
        mbInScarico = true;
        if (gfrmPrincipale)
            ChiudiProgramma(false);
        RitornaAllaTestata(aggiornato, creaScad, false);
        return false;
    }
}

// The field being left is checked as on any other exit, unless the component's close did it;
// false when the component will not let the window close.
bool frmPNDettDiv::campoAttivoVerificato()
{
    const int attivo = txt.IndiceDi(QApplication::focusWidget());
    if (mbChiudiDaComp == 0) {
        QWidget *w = QApplication::focusWidget();
        msCtlAttivo = attivo >= 0 ? txt.Nome() : (w ? w->objectName() : QString());
        if (attivo < 0)
            miTxtNoVerif = -1;
        else
            txt_LostFocus(attivo);
    }
    if (LinPag().PuoChiudere())
        return true;
    if (attivo >= 0)
        txt_GotFocus(attivo);
    mbChiudiDaComp = 0;
    return false;
}

bool frmPNDettDiv::confermaRighe(bool &pbAggiornato, bool &pbCreaScad)
{
    if (!Controllo())
        return false;
    mbInsolutoOk = false;
    if (!FaiInsoluto())
        return false;
    pbCreaScad = obInIns && mbInsolutoOk && obCreoScad;
    const Utilita &u = ggUtil();
    ArgCommitDettaglio a;
    a.anno = osAnno;
    a.numReg = osNumReg;
    a.fileTes = osFilePNTest;
    a.fileDettApp = osFilePNDetApp;
    a.fileIvaApp = osFilePNIvaApp;
    a.fileScad = osFilePNScad;
    a.filePagScadApp = osFilePNPagScadApp;
    a.tipoArcPn = osTipoArcPn;
    a.creaScad = pbCreaScad;
    a.dataReg = u.CData(txt(131)->text(), true);
    a.moneta = osMoneta;
    a.monOper = osMonOper;
    if (CommitDettaglioDiv(ctx_, MessaggiProgramma(), blocchi(), a, osRecLock, agganciCommit) != 0) {
        // Nothing of the commit stayed: the operator's lines are there to correct and commit again.
        LinPag().AggiornaLista();
        CalcLabTot();
        return false;
    }
    // Only now: an error before this point tells the header that nothing was committed.
    pbAggiornato = true;
    return true;
}

bool frmPNDettDiv::scartaRighe(bool &pbAggiornato)
{
    // A saved entry cannot be left without lines, not even without saving.
    if (!obInIns && LinPag().Modello().rowCount() == 0) {
        frmMsgCom::msgCom(QStringLiteral("Non è stato inserito nessun dettaglio del movimento"));
        return false;
    }
    mbSalvaUscendo = true;
    pbAggiornato = false;
    // Never without the operator's yes, however the window is being closed.
    if (!ConfermaUscitaSenzaSalvare(obInIns && AvvisoProtocolloPerso ? AvvisoProtocolloPerso() : QString()))
        return false;
    // The entry's own key: the line fields that show it are empty once its last line is gone.
    // Only the journal's entries stage the due dates they pay.
    const bool giornale = UgualeRidotto(osTipoArcPn, "N");
    if (!ScartaDettaglioDiv(ctx_, MessaggiProgramma(), blocchi(), osRecLock, osAnno, osNumReg, osFilePNDetApp,
            giornale ? osFilePNScad : QString(), giornale ? osFilePNPagScadApp : QString()))
        return false;
    mbAgg = false;
    return true;
}

void frmPNDettDiv::fineChiusura(bool pbAggiornato, bool pbCreaScad, bool pbModif)
{
    mbInScarico = true;
    if (gfrmPrincipale)
        ChiudiProgramma(false);
    LeggiPosForm(*this, olFormDettWidth, olFormDettHeight, olFormDettLeft, olFormDettTop);
    RitornaAllaTestata(pbAggiornato, pbCreaScad, pbModif);
    mbChiudiDaComp = 0;
}

} // namespace pn
