/*
 * Runs the cash-payment step that comes between the invoice editor's closing command and its real
 * close. GestIncAutom fills a dialog from the invoice and opens it over the editor; DopoIncAutom,
 * called when that dialog unloads, copies the answers into dati and sends the editor on to close.
 * Registrazione then joins those answers with the invoice's own references into the record to be
 * written. The editor's oiInDett is shared by both steps: 3 while the dialog is open, -1 once it
 * is over.
 */
#include "scadenziario/IncassoDettFat.h"

#include "contesto/ParametriHost.h"
#include "header/DettaglioFattura.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/FinestraFiglia.h"
#include "platform/util/Utilita.h"
#include "scadenziario/frmIncAutom.h"

namespace pn {

IncassoDettFat::IncassoDettFat() = default;

IncassoDettFat::~IncassoDettFat() = default;

void IncassoDettFat::GestIncAutom(const Contesto &ctx, Finestra &editor, int16_t &oiInDett,
    const AperturaIncAutom &a, std::function<void()> dopo)
{
    if (oiInDett > 0)
        return;
    if (!mfrmIncAutom)
        mfrmIncAutom = std::make_unique<frmIncAutom>(ctx);
    // The inputs are set before the window opens because its Form_Load reads them: date, causal
    // type and length set afterwards would not reach the fields.
    frmIncAutom &d = *mfrmIncAutom;
    d.osTipoCausale = a.osTipoCausale;
    d.oiAnno = ggUtil().CIntero(a.osAnno);
    d.otDataReg = DataPropostaIncasso(
        LeggiPersonal(ctx, QStringLiteral("PN"), QStringLiteral("DtRifPag"), QStringLiteral("0")),
        a.osDataDoc, a.osDataReg);
    d.oiMaxLength = a.oiMaxLength;
    d.osKeySec = editor.osKeySec;
    oiInDett = 3;
    try {
        ApriFinestraFiglia(d, editor, std::move(dopo));
    } catch (...) {
        // Nothing opened: the editor is free again.
        mfrmIncAutom.reset();
        oiInDett = -1;
        editor.setEnabled(true);
        throw;
    }
}

void IncassoDettFat::DopoIncAutom(Finestra &editor, int16_t &oiInDett)
{
    if (mfrmIncAutom && mfrmIncAutom->obOk) {
        // The answers are copied while the dialog still exists; the release below gives it up, and
        // dati is what Registrazione reads later.
        const frmIncAutom &d = *mfrmIncAutom;
        dati = { d.osCausale, d.osCauDescrAgg, d.osConto, d.osTipoConto, d.otDataReg };
    } else {
        mbIncAutom = false;
    }
    // The dialog is still unloading: it goes once its unload is over, and the next "Incasso"
    // opens a fresh one.
    if (frmIncAutom *d = mfrmIncAutom.release())
        d->deleteLater();
    oiInDett = -1;
    editor.setEnabled(true);
    // Set before Scarica, since the close that Scarica starts reads this flag to know that the
    // dialog has already been answered.
    mbChiudiDaIncAutom = true;
    editor.Scarica();
}

RegistrazioneIncasso IncassoDettFat::Registrazione(const MembriDettFat &m, int16_t anno, int32_t numReg) const
{
    RegistrazioneIncasso r;
    r.annoFattura = anno;
    r.numRegFattura = numReg;
    r.osTipoCausale = m.osTipoCausale;
    r.osTipoReg = m.osTipoReg;
    r.osClieForn = m.osClieForn;
    r.oiTipoConto = m.oiTipoConto;
    r.rif = { m.osPreProt, m.osNumProt, m.osDataProt, m.osPreDoc, m.osNumDoc, m.osDataDoc };
    r.osInValuta = m.osInValuta;
    r.osMoneta = m.osMoneta;
    r.osCambio = m.osCambio;
    r.osCentroDiCosto = m.osCentroDiCosto;
    r.osIvaPerCassa = m.osIvaPerCassa;
    r.osCausRit = m.osCausRit;
    r.obSplitPay = m.obSplitPay;
    r.obIntraCee = m.obIntraCee;
    r.obRevCharge = m.obRevCharge;
    r.arc = { m.osTipoGestMovPN, m.osTipoArcPn, m.osFilePNTest, m.osFilePNDetApp, m.osFilePNIvaApp };
    r.osFilePNDet = m.osFilePNDet;
    r.dati = dati;
    return r;
}

} // namespace pn
