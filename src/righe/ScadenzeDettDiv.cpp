// The payment of due dates from a line of the general-ledger lines editor: the button "Pag
// Scadenze", its offer and unsaved-line tests, and the return of the payment window; and the
// refusal to show another entry while the lines are being edited.

#include "righe/frmPNDettDiv.h"

#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "scadenziario/frmPNPagScad.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pn {

namespace {

bool si(const QString &testo)
{
    return UgualeTesto(testo.trimmed(), "S");
}

} // namespace

void frmPNDettDiv::CreaComScad()
{
    comScad = new QPushButton(QStringLiteral("Pag Scadenze"), picDett);
    comScad->setObjectName(QStringLiteral("comScad"));
    comScad->setVisible(false);
    if (auto *g = qobject_cast<QGridLayout *>(picDett->layout()))
        g->addWidget(comScad, 1, 6);
    connect(comScad, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { comScad_Click(); }); });
}

bool frmPNDettDiv::OffertaScadenze() const
{
    const Utilita &u = ggUtil();
    const QString tipo = Lab(22)->text().trimmed();
    return (tipo == u"3" || tipo == u"2") && si(osPagInc) && oiAbilRW != 0 && !BloccoPerso(righe)
        && !si(osCausInsoluto) && !u.Vuoto(txt(100)->text(), tiposql::Testo)
        && !u.Vuoto(txt(110)->text(), tiposql::Testo)
        && !u.Vuoto(u.CData(txt(120)->text(), true), tiposql::Data);
}

void frmPNDettDiv::MostraComScad(int16_t piStato)
{
    comScad->setVisible(piStato == 1 && UgualeTesto(osTipoArcPn.trimmed(), "N") && OffertaScadenze());
}

bool frmPNDettDiv::InVar() const
{
    if (LinPag().StatoLinPag() == 1)
        return !LinPag().TestoInSospeso(-1).isEmpty();
    return true;
}

void frmPNDettDiv::GestScadenze(bool pbNoVerVar)
{
    if (!OffertaScadenze())
        return;
    if (!pbNoVerVar && InVar()) {
        frmMsgCom::msgCom(QStringLiteral("Salvare la riga prima di passare alla gestione Scadenze"));
        return;
    }
    VoceScadenze v;
    v.anno = osAnno;
    v.filePNTest = osFilePNTest;
    v.filePNScad = osFilePNScad;
    v.filePNPagScadApp = osFilePNPagScadApp;
    v.param = osParam;
    v.causale = osCausale;
    v.labCausale = osLabCausale;
    v.segnoPrinc = osSegnoPrinc;
    v.tipoCausale = osTipoCausale;
    v.keySec = osKeySec;
    v.keyLancia = osKeyLancia;
    v.keySecLancia = osKeySecLancia;
    v.paramLancia = osParamLancia;
    RigaPagScad r;
    r.tipoConto = Lab(22)->text();
    r.rigLiv = Lab(15)->text();
    r.conto = txt(20)->text();
    r.contoDesc = Lab(20)->text();
    r.preDoc = txt(100)->text();
    r.numDoc = txt(110)->text();
    r.dataDoc = txt(120)->text();
    r.preProt = txt(70)->text();
    r.numProt = txt(80)->text();
    r.dataProt = txt(90)->text();
    r.numReg = txt(121)->text();
    r.dataReg = txt(131)->text();
    r.moneta = txt(180)->text();
    r.cambio = txt(50)->text();
    r.importo = txt(30)->text();
    const Utilita &u = ggUtil();
    r.importoDaRipartire = u.CValuta(txt(30)->text(), true);
    r.rigLivDaRipartire = u.CLungo(Lab(15)->text(), true);
    // Refused for a lock found gone, the button goes with the editor's other changes.
    if (!mPagScad.ApriPagamenti(
            ctx_, MessaggiProgramma(), *this, righe, oiInDett, v, r, [this] { DopoGestScadenziario(); }))
        MostraComScad(LinPag().StatoLinPag());
}

void frmPNDettDiv::DopoGestScadenziario()
{
    mPagScad.DopoGestScadenziario(*this, oiInDett);
    if (!ogLinPag)
        return;
    MostraComScad(LinPag().StatoLinPag());
    // The new line the save that opened the grid was to be followed by, then the cursor back on
    // the line, for the operator to go on typing.
    ApriNuovaInAttesa(righe, [this](const QString &k) { return Comando(k); });
    FuocoSullaRiga();
}

void frmPNDettDiv::comScad_Click()
{
    GestScadenze(false);
}

void frmPNDettDiv::ScadenzeDopoRigaSalvata(bool pbModifConto, bool pbModifImporto)
{
    if (!UgualeTesto(osTipoArcPn.trimmed(), "N"))
        return;
    if (pbModifConto) {
        try {
            ScriviTenuta(righe, [this] {
                AzzeraPagScadRiga(
                    ctx_, osFilePNPagScadApp, osAnno, osNumReg, ggUtil().CLungo(Lab(15)->text()));
            });
        } catch (const ErroreVb &e) {
            if (!BloccoPerso(righe))
                throw;
            MostraRifiutoScrittura(righe, e);
            return;
        }
    }
    if (pbModifConto || pbModifImporto)
        GestScadenze(true);
}

void frmPNDettDiv::AttivatoDaAltri()
{
    frmMsgCom::msgCom(
        QStringLiteral("Impossibile posizionarsi nella registrazione voluta mentre si è nei dettagli"));
}

} // namespace pn
