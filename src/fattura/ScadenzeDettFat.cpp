// The payment of the invoice's due dates from its lines: the button "Pag Scadenze" and the save
// of a line open the payment window on the header's document, staged with nothing assigned.

#include "fattura/frmPNDettFat.h"

#include "common/ProteggiEvento.h"
#include "common/RigheEditor.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pn {

void frmPNDettFat::GestScadenze(bool pbNoVerVar)
{
    const Utilita &u = ggUtil();
    if (!UgualeTesto(membri.osPagInc.trimmed(), "S") || oiAbilRW == 0
        || u.Vuoto(membri.osPreDoc, tiposql::Testo) || u.Vuoto(membri.osNumDoc, tiposql::Testo)
        || u.Vuoto(membri.osDataDoc, tiposql::Testo))
        return;
    const bool inVar = LinPag().StatoLinPag() != 1 || !LinPag().TestoInSospeso(-1).isEmpty();
    if (!pbNoVerVar && inVar) {
        frmMsgCom::msgCom(QStringLiteral("Salvare la testata prima di passare alla gestione Scadenze"));
        return;
    }
    VoceScadenze v;
    v.anno = u.CIntero(membri.osAnno, true);
    v.filePNTest = membri.osFilePNTest;
    v.filePNScad = membri.osFilePNScad;
    v.filePNPagScadApp = membri.osFilePNPagScadApp;
    v.param = osParam;
    v.causale = membri.osCausale;
    v.labCausale = membri.osLabCausale;
    v.segnoPrinc = membri.osSegnoPrinc;
    v.tipoCausale = membri.osTipoCausale;
    v.keySec = osKeySec;
    v.keyLancia = osKeyLancia;
    v.keySecLancia = osKeySecLancia;
    v.paramLancia = osParamLancia;
    RigaPagScad r;
    r.tipoConto = lab(22)->text();
    r.rigLiv = lab(15)->text();
    r.conto = txt(170)->text();
    r.contoDesc = lab(170)->text();
    r.preDoc = membri.osPreDoc;
    r.numDoc = membri.osNumDoc;
    r.dataDoc = membri.osDataDoc;
    r.preProt = membri.osPreProt;
    r.numProt = membri.osNumProt;
    r.dataProt = membri.osDataProt;
    r.numReg = membri.osNumReg;
    r.dataReg = txt(130)->text();
    r.moneta = txt(180)->text();
    r.cambio = txt(190)->text();
    r.importo = txt(40)->text();
    // The due dates are staged with nothing assigned and attached to no line.
    r.importoDaRipartire = Valuta();
    r.rigLivDaRipartire = 0;
    r.modelloGesPers = QStringLiteral("#,##0");
    mPagScad.ApriPagamenti(
        ctx_, MessaggiProgramma(), *this, righe, oiInDett, v, r, [this] { DopoGestScadenziario(); });
    // An entry found no longer this program's offers no payment any more.
    if (BloccoPerso(righe))
        comScad->setVisible(false);
}

void frmPNDettFat::DopoGestScadenziario()
{
    mPagScad.DopoGestScadenziario(*this, oiInDett);
    if (!ogLinPag)
        return;
    // The new line the save that opened the grid was to be followed by, then the cursor back on
    // the line, for the operator to go on typing.
    ApriNuovaInAttesa(righe, [this](const QString &k) { return Comando(k); });
    FuocoSullaRiga();
}

void frmPNDettFat::comScad_Click()
{
    GestScadenze(false);
}

} // namespace pn
