#include "annodemo/AnnoDemo.h"

namespace pn {

// The VAT of the periods goes into the progressives through the suite's VAT program, which this
// system does not hold: the header's own command only brings back an entry that lies inside a
// period already updated ("Usare programma di aggiornamento iva").
QList<PassoAnno> PassiIva(int)
{
    return {};
}

} // namespace pn
