/*
 * Cuts an overlong text to `massimo` characters plus one ellipsis character.
 */
#include "kit/ui/TestoDaMostrare.h"

namespace pn {

QString TestoDaMostrare(const QString &testo, qsizetype massimo)
{
    if (testo.size() <= massimo)
        return testo;
    return testo.left(massimo) + QChar(0x2026);
}

} // namespace pn
