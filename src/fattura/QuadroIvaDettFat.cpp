// The invoice editor's hand-off to the VAT summary window and its return.

#include "fattura/frmPNDettFat.h"

#include "common/FrmQuadroIva.h"
#include "common/frmMsgCom.h"
#include "contesto/Messaggi.h"

#include <QLabel>

namespace pn {

void frmPNDettFat::MostraQuadroIva()
{
    if (oiInDett > 0 || !ogLinPag)
        return;
    oiInDett = 2;
    // A new line, even with nothing typed, or a stored line with changes not yet written.
    const int16_t stato = LinPag().StatoLinPag();
    const QString sospeso = LinPag().TestoInSospeso(-1);
    if (stato == 2 || (stato == 1 && !sospeso.isEmpty() && sospeso != u"-2")) {
        frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di andare nel Quadro Iva"));
        oiInDett = 0;
        return;
    }
    if (!mcRiepIva)
        mcRiepIva = std::make_unique<RiepilogoIva>(ctx_, MessaggiProgramma(), movimentoIva());
    if (!mfrmQuadroIva)
        mfrmQuadroIva = std::make_unique<FrmQuadroIva>(ctx_);
    FrmQuadroIva &q = *mfrmQuadroIva;
    q.osNumReg = membri.osNumReg;
    q.osDataReg = membri.osDataReg;
    q.osCausale = membri.osCausale;
    q.osLabCausale = membri.osLabCausale;
    q.osProt = lab(150)->text();
    q.osDoc = lab(160)->text();
    q.osClieForn = membri.osClieForn;
    q.osClieFornDesc = membri.osClieFornDesc;
    q.osMoneta = membri.osMoneta;
    q.osTotDocumMon = lab(230)->text();
    q.osTotDocum = lab(270)->text();
    q.osInValuta = msMonEstera;
    q.oiNumDecMon = membri.oiNumDecMon;
    q.ocDatiIva = &mcRiepIva->mcRiepIva;
    q.ofrmDett = [this] { DopoQuadroIva(); };
    q.osKeySec = osKeySec;
    q.Mostra();
    if (!q.Apri(*this)) {
        oiInDett = 0;
        mfrmQuadroIva.release()->deleteLater();
    }
}

void frmPNDettFat::DopoQuadroIva()
{
    setEnabled(true);
    show();
    // The window is still unloading: it goes once its event is over.
    if (mfrmQuadroIva)
        mfrmQuadroIva.release()->deleteLater();
    oiInDett = -1;
}

} // namespace pn
