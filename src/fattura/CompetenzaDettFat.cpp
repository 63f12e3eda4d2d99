// The accrual dates of the invoice line ("Date competenza"): the dialog shared with the
// general-ledger editor, on the line's taxable amount and the document total.

#include "fattura/frmPNDettFat.h"

#include "common/FrmCompetenza.h"

#include <QLabel>
#include <QLineEdit>

namespace pn {

void frmPNDettFat::MostraCompetenza()
{
    CampiCompetenzaRiga c;
    c.anno = txt(125);
    c.conto = txt(20);
    c.contoDesc = lab(20);
    c.importo = txt(90);
    c.totale = lab(270);
    c.fattura = true;
    c.tipo = txt(119);
    c.dataDa = txt(117);
    c.dataA = txt(118);
    const TestataRiga t { membri.osNumReg, membri.osDataReg, membri.osCausale, membri.osLabCausale };
    mCompetenza.MostraCompetenza(
        ctx_, *this, oiInDett, c, t, mValori.msCompGiornMens, [this] { DopoCompetenza(); });
}

void frmPNDettFat::DopoCompetenza()
{
    mCompetenza.DopoCompetenza(*this, oiInDett);
}

} // namespace pn
