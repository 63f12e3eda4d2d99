/*
 * Swaps the screen pointer for the hourglass and back through one saved value shared by all
 * callers.
 */
#include "common/Clessidra.h"

#include "kit/ui/PuntatoreMouse.h"

namespace pn {

int16_t giPuntatoreMouse = puntatore::Predefinito;

void Clessidra(bool pbAttiva)
{
    if (pbAttiva) {
        // Saving now would store the hourglass itself as the pointer to restore.
        if (PuntatoreSchermo() == puntatore::Clessidra)
            return;
        giPuntatoreMouse = PuntatoreSchermo();
        ImpostaPuntatoreSchermo(puntatore::Clessidra);
    } else {
        ImpostaPuntatoreSchermo(giPuntatoreMouse);
    }
}

} // namespace pn
