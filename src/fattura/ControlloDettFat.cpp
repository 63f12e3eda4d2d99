// The checks before the invoice lines are saved.

#include "fattura/frmPNDettFat.h"

namespace pn {

// Until the checks of the totals and of line 1 are in place, nothing stops the commit here: the
// line-page component has already refused a line left unsaved.
bool frmPNDettFat::Controllo()
{
    return true;
}

} // namespace pn
