#pragma once

#include <QString>

namespace pn {

class frmPNTest;

// What the header's save checks itself, whatever colour the fields show: every code field holds a
// code its table has (causal, customer or supplier, black-list supplier, payment terms, currency,
// cost centre, contract) and every total is an amount in the Italian form with no more decimals
// than its currency. The index of the first field the books cannot hold, with the refusal that
// names it in `rifiuto`; -1 when all pass.
int CampoRifiutatoTestata(const frmPNTest &f, QString &rifiuto);

} // namespace pn
