#include "store/TentativiInUso.h"

#include "contesto/Messaggi.h"
#include "platform/db/ErroriDb.h"

namespace pn {

namespace {

// A held step runs again this many times without a word.
constexpr int RitentativiMuti = 4;

} // namespace

bool TentativiInUso::ancora(const ErroreVb &e)
{
    if (!EInUso(e))
        return false;
    if (++falliti_ <= RitentativiMuti)
        return true;
    if (dopo_ == DopoITentativi::Rinuncia)
        return false;
    if (MostraMessaggio(msg_, QStringLiteral("Tabella numeratore in uso: riprovo?"), QStringLiteral("&Si"),
            QStringLiteral("&No"))
        != 1)
        throw RinunciaOperatore {};
    return true;
}

} // namespace pn
