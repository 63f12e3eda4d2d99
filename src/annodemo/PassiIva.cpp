#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

QList<PassoAnno> PassiIva(int)
{
    return {};
}

} // namespace pn
