/*
 * Runs waiting Qt events behind a static flag, which Turno's destructor clears even when an
 * exception escapes.
 */
#include "kit/ui/EventiInSospeso.h"

#include <QCoreApplication>

namespace pn {

void LasciaEventiInSospeso()
{
    static bool inCorso = false;
    if (inCorso)
        return;
    struct Turno
    {
        Turno() { inCorso = true; }
        ~Turno() { inCorso = false; }
    } turno;
    QCoreApplication::processEvents();
}

} // namespace pn
