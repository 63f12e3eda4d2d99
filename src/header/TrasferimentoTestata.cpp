// The header's command "Contab": the shown off-books entry moved into the journal through the
// dialog frmTrasPNDef, and what the header does when the dialog gives it back.

#include "common/frmMsgCom.h"
#include "header/frmPNTest.h"
#include "header/frmTrasPNDef.h"
#include "kit/ui/FinestraFiglia.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QLineEdit>
#include <QPointer>

namespace pn {

namespace {

void rifiuto(const char *testo)
{
    frmMsgCom::msgCom(QString::fromUtf8(testo), QStringLiteral("&Ok"), std::nullopt, std::nullopt,
        std::nullopt, 80, false, 600);
}

} // namespace

void frmPNTest::GestTrasPNDef()
{
    if (ModoCorrente() != static_cast<int16_t>(ModoPagina::Visualizza)) {
        rifiuto("Funzione abilitata solo in variazione");
        return;
    }
    if (!UgualeTesto(causale.msTipoDett.trimmed(), "D")) {
        rifiuto("Funzione non abilitata per questo tipo di causale");
        return;
    }
    if (!UgualeTesto(osTipoArcPn.trimmed(), "F")) {
        rifiuto("Funzione abilitata solo per prima nota extracontabile");
        return;
    }
    if (InVar()) {
        rifiuto("Salvare i dati prima di trasferirli");
        return;
    }
    if (mfrmTrasPNDef && mfrmTrasPNDef->Caricata()) {
        mfrmTrasPNDef->raise();
        mfrmTrasPNDef->activateWindow();
        return;
    }

    const Utilita &u = ggUtil();
    mfrmTrasPNDef = std::make_unique<frmTrasPNDef>();
    frmTrasPNDef &d = *mfrmTrasPNDef;
    d.ofrmChiama = this;
    d.olMovFittNumReg = u.CLungo(txt(10)->text());
    d.oiMovFittAnno = u.CIntero(txt(20)->text());
    d.osFilePNTest = osFilePNTest;
    d.osFilePNDet = osFilePNDet;
    d.osKeySec = osKeySec;
    // The outcome is read when the dialog unloads; a dialog gone without unloading decided nothing.
    QPointer<frmTrasPNDef> dialogo(&d);
    ApriFinestraFiglia(d, *this, [this, dialogo] {
        int16_t esito = dialogo ? dialogo->Esito() : -1;
        DopoTrasPNDef(esito);
    });
}

void frmPNTest::DopoTrasPNDef(int16_t &piRisult)
{
    setEnabled(true);
    if (piRisult == 1) {
        cancella.mbCancAutom = true;
        try {
            ButtonComando(QStringLiteral("Cancella"));
        } catch (...) {
            cancella.mbCancAutom = false;
            throw;
        }
        cancella.mbCancAutom = false;
    } else if (piRisult > 1) {
        ButtonComando(QStringLiteral("Ricerca"));
    }
    show();
    raise();
    activateWindow();
}

} // namespace pn
