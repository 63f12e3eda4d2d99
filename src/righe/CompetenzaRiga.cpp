/*
 * Opens the accrual dialog on a line's values and brings the confirmed type and dates back into
 * its fields. MostraCompetenza fills and shows the dialog, and DopoCompetenza must run once it
 * closes. Both share oiInDett, which is 3 while the dialog is open and -1 when the editor is free
 * again; until it is reset, another opening is refused.
 */
#include "righe/CompetenzaRiga.h"

#include "common/FrmCompetenza.h"
#include "kit/ui/FinestraFiglia.h"
#include "platform/util/Utilita.h"

namespace pn {

CompetenzaRiga::CompetenzaRiga() = default;

// Defined where FrmCompetenza is a complete type, which the owning pointer needs to delete it.
CompetenzaRiga::~CompetenzaRiga() = default;

void CompetenzaRiga::MostraCompetenza(const Contesto &ctx, Finestra &editor, int16_t &oiInDett,
    const CampiCompetenzaRiga &campi, const TestataRiga &testata, const QString &compGiornMens,
    std::function<void()> dopo)
{
    // Returns without calling dopo: a positive value means the editor is already busy.
    if (oiInDett > 0)
        return;
    oiInDett = 3;
    // The field pointers are kept for DopoCompetenza, so the widgets must outlive the dialog.
    campi_ = campi;
    const Utilita &u = ggUtil();
    const auto testo = [](const QLineEdit *t) { return t ? t->text() : QString(); };
    mfrmCompetenza = std::make_unique<FrmCompetenza>(ctx);
    FrmCompetenza &d = *mfrmCompetenza;
    const QString anno = testo(campi.anno).trimmed();
    d.oiAnno = anno.isEmpty() ? 0 : u.CIntero(anno);
    d.osNumReg = testata.numReg;
    d.osDataReg = testata.dataReg;
    d.osCausale = testata.causale;
    d.osLabCausale = testata.labCausale;
    d.osConto = testo(campi.conto);
    d.osContoDesc = campi.contoDesc ? campi.contoDesc->text() : QString();
    d.osImporto = testo(campi.importo);
    d.obFatt = campi.fattura;
    d.osTotDocum = campi.totale ? campi.totale->text() : QString();
    d.obOk = false;
    // A type already on the line wins; compGiornMens only fills a blank one.
    d.osTipoComp = u.Vuoto(testo(campi.tipo)) ? compGiornMens : testo(campi.tipo);
    d.osDataCompDa = testo(campi.dataDa);
    d.osDataCompA = testo(campi.dataA);
    d.osKeySec = editor.osKeySec;
    try {
        d.Carica();
        d.Mostra();
        ApriFinestraFiglia(d, editor, std::move(dopo));
    } catch (...) {
        // Nothing opened: the editor is free again.
        // Nothing was typed yet: the dialog goes without its question.
        d.obOk = true;
        if (d.Caricata())
            d.Scarica();
        mfrmCompetenza.reset();
        oiInDett = -1;
        editor.setEnabled(true);
        throw;
    }
}

void CompetenzaRiga::DopoCompetenza(Finestra &editor, int16_t &oiInDett)
{
    // Without obOk the line's fields keep their values, but the editor is freed all the same.
    if (mfrmCompetenza && mfrmCompetenza->obOk) {
        FrmCompetenza &d = *mfrmCompetenza;
        if (campi_.tipo)
            campi_.tipo->setText(d.osTipoComp);
        if (campi_.dataDa)
            campi_.dataDa->setText(d.osDataCompDa);
        if (campi_.dataA)
            campi_.dataA->setText(d.osDataCompA);
    }
    editor.setEnabled(true);
    editor.show();
    // The dialog is still unloading: it goes once its unload is over.
    if (FrmCompetenza *d = mfrmCompetenza.release())
        d->deleteLater();
    oiInDett = -1;
}

} // namespace pn
