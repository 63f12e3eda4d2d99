// The look-ups of the invoice line's VAT code, account and cost centre, and the plafond check, on
// the editor's own controls.

#include "fattura/frmPNDettFat.h"

#include "common/Decodifica.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "fattura/CampiRigaFattura.h"
#include "platform/ui/CodiciTasti.h"
#include "platform/ui/MarcaErrore.h"
#include "platform/util/UgualeTesto.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pn {

namespace {

// The editor's controls as the look-ups touch them.
class CampiFinestraDettFat : public CampiRigaFattura
{
public:
    // Both references are only borrowed, so the adapter must not outlive the editor; each method
    // below builds one on the stack for a single look-up.
    CampiFinestraDettFat(frmPNDettFat &f, const Contesto &ctx)
        : f_(f)
        , ctx_(ctx)
    { }

    const MembriDettFat &Membri() const override { return f_.membri; }
    QString NoAccorri() const override { return f_.msNoAccorri; }
    QString DetSoggRitAcc() const override { return f_.msDetSoggRitAcc; }
    bool ColonnaSoggRitAcc() const override { return f_.mbColSoggRitAcc; }
    // Writing needs a non-zero write flag on the lines and both status texts blank; a status made
    // only of spaces counts as blank because it is trimmed.
    bool Scrivibile() const override
    {
        return f_.righe.miAbilRW != 0 && f_.membri.osStatoGio.trimmed().isEmpty()
            && f_.membri.osStatoIva.trimmed().isEmpty();
    }
    ValoriRigaFattura &Valori() override { return f_.mValori; }
    TotaliDocumento &Totali() override { return f_.mTotali; }
    // Dereferences mcRiepIva, so the editor must have built its VAT summary before a look-up asks
    // for this.
    const CollezioneIva &Riepilogo() const override { return f_.mcRiepIva->mcRiepIva; }

    // An index with no control reads as empty text, and the setters below ignore it, so a look-up
    // may name a field or label that the editor lacks.
    QString Testo(int indice) const override { return f_.txt(indice) ? f_.txt(indice)->text() : QString(); }
    void ImpostaTesto(int indice, const QString &testo) override
    {
        if (f_.txt(indice))
            f_.txt(indice)->setText(testo);
    }
    QString Etichetta(int indice) const override
    {
        return f_.lab(indice) ? f_.lab(indice)->text() : QString();
    }
    void ImpostaEtichetta(int indice, const QString &testo) override
    {
        if (f_.lab(indice))
            f_.lab(indice)->setText(testo);
    }
    // The pn:: prefix is needed here: inside the class the member's own name hides the free
    // function that colours the field.
    void SegnaErrore(int indice) override { pn::SegnaErrore(f_.txt(indice), ctx_.glColoreErrore); }
    void TogliErrore(int indice) override { pn::TogliErrore(f_.txt(indice), ctx_.glColoreSfondo); }
    void MessaggioStato(const QString &testo) override { f_.MessaggioStato(testo); }

    bool LatoAbilitato() const override { return f_.FraDareAvere->isEnabled(); }
    void AbilitaLato(bool abilitato) override { f_.FraDareAvere->setEnabled(abilitato); }
    // The buttons write the side into their hidden field when they change, as a click does.
    void ScegliLato(const QString &dareAvere) override
    {
        (UgualeTesto(dareAvere, "D") ? f_.OptDare : f_.OptAvere)->setChecked(true);
    }
    // The two tax fields and their help buttons switch together. A new line starts with all four
    // disabled, so they stay closed to typing until a look-up enables them.
    void AbilitaImposta(bool abilitato) override
    {
        for (QWidget *w :
            std::initializer_list<QWidget *> { f_.txt(50), f_.ComHlp(50), f_.txt(100), f_.ComHlp(100) })
            w->setEnabled(abilitato);
    }
    void SpuntaForzatura(bool spuntata) override { f_.cheForzIva->setChecked(spuntata); }
    void SpuntaSoggRitAcc(bool spuntata) override { f_.CheSoggRitAcc->setChecked(spuntata); }
    void SpuntaChe(int indice, bool spuntata) override
    {
        if (f_.Che(indice))
            f_.Che(indice)->setChecked(spuntata);
    }
    // The obligation is stored on the line page's field as -1 for true and 0 for false; if the
    // page has no such field, nothing changes.
    void ObbligoCentroDiCosto(bool obbligatorio) override
    {
        if (CampoLinea *c = f_.LinPag().Ricalcola(QStringLiteral("CentroDiCosto")))
            c->oiObblig = obbligatorio ? -1 : 0;
    }
    void MostraCostoInded(bool visibile) override
    {
        if (QAction *a = f_.Pulsante(QStringLiteral("CostoInded")))
            a->setVisible(visibile);
    }

    // The list of a code not found, unless the operator's settings keep it closed or a message
    // is waiting.
    bool ScegliDaLista(const QString &tabella, int indice) override
    {
        // False means that no code was chosen, whether the list was never opened or was closed
        // without a choice.
        if (UgualeTesto(ctx_.msDecodHelpAbil, "N") || frmMsgCom::InUso())
            return false;
        // ApriHelp reports through this variable; starting from 0, the answer stays "not chosen"
        // unless the call sets it.
        int16_t scelto = 0;
        ApriHelp(tabella, f_.txt(indice), f_.lab(indice), tasti::F2,
            UgualeTesto(tabella, "Conto") ? QVariant(QStringLiteral("g0")) : QVariant(), scelto);
        return scelto != 0;
    }
    void CalcImposta(bool pbMoneta) override { f_.CalcImposta(pbMoneta); }

private:
    frmPNDettFat &f_;
    const Contesto &ctx_;
};

} // namespace

// Hands the work to the free function of the same name, which reaches the line through the
// adapter. The editor passes true when the code is being set as if typed (a new line, the split of
// a cost, a row taken from the deferred-VAT list) and false when a stored line is merely being
// shown.
void frmPNDettFat::MostraIva(bool pbModif)
{
    CampiFinestraDettFat campi(*this, ctx_);
    pn::MostraIva(campi, ctx_, MessaggiProgramma(), pbModif);
}

void frmPNDettFat::MostraConto(bool pbModif)
{
    CampiFinestraDettFat campi(*this, ctx_);
    pn::MostraConto(campi, ctx_, pbModif);
}

void frmPNDettFat::MostraCentroDiCosto(bool pbModif)
{
    CampiFinestraDettFat campi(*this, ctx_);
    pn::MostraCentroDiCosto(campi, ctx_, pbModif);
}

// The adapter reads the controls as they stand, so the line's code and amounts must already be in
// their fields when this is called.
void frmPNDettFat::VerPlafond()
{
    CampiFinestraDettFat campi(*this, ctx_);
    pn::VerPlafond(campi, ctx_, MessaggiProgramma());
}

} // namespace pn
