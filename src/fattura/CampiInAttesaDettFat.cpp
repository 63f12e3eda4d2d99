// The line fields' focus handling and the look-ups of a line's account and VAT code, as the
// commands, the checks and the cost split call them. They stand in, doing nothing of their own,
// until the field handling of the invoice editor is built; the field then keeps its text as typed.

#include "fattura/frmPNDettFat.h"

namespace pn {

void frmPNDettFat::txt_GotFocus(int Index)
{
    Q_UNUSED(Index)
}

void frmPNDettFat::txt_LostFocus(int Index)
{
    Q_UNUSED(Index)
}

void frmPNDettFat::MostraConto(bool pbModif)
{
    Q_UNUSED(pbModif)
}

void frmPNDettFat::MostraIva(bool pbModif)
{
    Q_UNUSED(pbModif)
}

} // namespace pn
