#pragma once

#include <QString>

namespace pn {

// What a causal says of VAT on a cash basis: its type and the flags of the special kinds of
// invoice. Flags compare trimmed and without regard to case.
struct CausaleIvaCassa
{
    QString tipoCausale; // "A" purchase, "V" sale
    QString intraCee; // "S" excludes
    QString revCharge; // "S" and "M" exclude
    QString importNoCee; // "S" excludes
    QString importAutRsm; // "S" excludes
    QString fattDett; // "S" excludes
    QString regimeMargine; // "S" excludes
    bool splitPay = false; // split payment excludes
};

// A special kind of invoice, which never falls under VAT on a cash basis: intra-EU, reverse
// charge, non-EU import, import under "ImportAutRsm", receipts ("FattDett"), margin scheme or
// split payment.
bool IvaCassaEsclusa(const CausaleIvaCassa &c);

// VAT on a cash basis is possible for the causal: a purchase or a sale of no excluded kind.
bool IvaCassaPossibile(const CausaleIvaCassa &c);

} // namespace pn
