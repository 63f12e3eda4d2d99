#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

QList<PassoAnno> PassiSpeciali(int)
{
    return {};
}

} // namespace pn
