// The split of a cost line into its deductible and non-deductible parts: the line keeps the
// deductible rest, the next new line takes the non-deductible part with the line's VAT code and,
// from the account's percentage, the linked account and the same side.

#include "fattura/frmPNDettFat.h"

#include "platform/util/Utilita.h"

#include <QLineEdit>
#include <QRadioButton>

namespace pn {

namespace {

// The number as a field takes it: the entry currency's decimals, no thousands separator.
QString TestoImporto(Valuta v, int decimali)
{
    return v.testo(decimali, false);
}

} // namespace

void frmPNDettFat::PrepCostoInded(double pdPerc, bool pbDaConto)
{
    const Utilita &u = ggUtil();
    const int dec = membri.oiNumDecMon;
    const Valuta imp = u.CValuta(txt(40)->text(), true);
    const Valuta parte = u.Arrotonda(imp * pdPerc / 100.0, u"A", 1, -dec);
    const Valuta resto = u.Arrotonda(imp - parte, u"A", 1, -dec);
    msImpPrimaInded = txt(40)->text();
    masValPrec.remove(40);
    txt(40)->setText(TestoImporto(resto, dec));
    txt_LostFocus(40);
    mbIndedDare = OptDare->isChecked();
    msContoInded = msGruppoCollRiga + msMastroCollRiga + msContoCollRiga;
    msIvaInded = txt(30)->text();
    mdImpInded = parte.toDouble();
    miRigaIndedDaFare = 1;
    if (pbDaConto) {
        mbCauAutomPrec = miPassoCauAutom != 0;
        miPassoCauAutom = -1;
    }
}

void frmPNDettFat::MettiRigaInded()
{
    if (miRigaIndedDaFare < 1)
        return;
    const Utilita &u = ggUtil();
    if (miRigaIndedDaFare == 1) {
        miPassoCauAutom = mbCauAutomPrec ? -1 : 0;
        if (mbIndedDare)
            OptDare->setChecked(true);
        else
            OptAvere->setChecked(true);
        txt(20)->setText(u.FormattaCodice(msContoInded, QStringLiteral("Conto")));
        MostraConto(true);
    }
    txt(30)->setText(msIvaInded);
    MostraIva(true);
    masValPrec.remove(40);
    txt(40)->setText(TestoImporto(Valuta::daDouble(mdImpInded), membri.oiNumDecMon));
    txt_LostFocus(40);
    miRigaIndedDaFare = 0;
    msImpPrimaInded.clear();
}

void frmPNDettFat::AnnullaCostoInded()
{
    if (miRigaIndedDaFare < 1)
        return;
    miRigaIndedDaFare = 0;
    // The split line is still the one shown, its amount not saved: it gets the whole amount back.
    if (ogLinPag) {
        masValPrec.remove(40);
        txt(40)->setText(msImpPrimaInded);
        txt_LostFocus(40);
    }
    msImpPrimaInded.clear();
    mdImpInded = 0;
}

} // namespace pn
