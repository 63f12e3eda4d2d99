/*
 * Tells whether a causal can fall under VAT on a cash basis, from its type and its exclusion
 * flags.
 */
#include "regole/IvaCassaPossibile.h"

#include "platform/util/UgualeTesto.h"

namespace pn {

bool IvaCassaEsclusa(const CausaleIvaCassa &c)
{
    // `revCharge` alone has two excluding values; a blank flag excludes nothing.
    return UgualeRidotto(c.intraCee, "S") || UgualeRidotto(c.revCharge, "S")
        || UgualeRidotto(c.revCharge, "M") || UgualeRidotto(c.importNoCee, "S")
        || UgualeRidotto(c.importAutRsm, "S") || UgualeRidotto(c.fattDett, "S")
        || UgualeRidotto(c.regimeMargine, "S") || c.splitPay;
}

bool IvaCassaPossibile(const CausaleIvaCassa &c)
{
    return (UgualeRidotto(c.tipoCausale, "A") || UgualeRidotto(c.tipoCausale, "V")) && !IvaCassaEsclusa(c);
}

} // namespace pn
