/*
 * Plugs this program's handlers into the lookup library's event block when the holder is built,
 * and empties that block when the holder goes. The launch handlers just store the keys in globals,
 * which the host's commands read later.
 */
#include "app/AziUtilPrg.h"

#include "app/AgganciProgramma.h"
#include "app/ComandiMenu.h"

namespace pn {

scAziUtilPrg::scAziUtilPrg(AziAiuti &libreria)
    : ogAziAiuti(&libreria)
{
    EventiAziAiuti &e = libreria.OggettoCollegamento();
    e.ClsMainMenuFrm = [] { ggAgganci().TornaAlMenu(); };
    e.ClsPrepDecod = [](const QString &, const QString &keyBase, const QString &campo, const QVariant &valore,
                         const QVariant &soloDecod, const QVariant &sqlNoFiltro, QVariant &ritorno) {
        ritorno = PrepDecodDefault(keyBase, campo, valore, soloDecod, sqlNoFiltro) ? -1 : 0;
    };
    e.LanciaKeyPrim = [](const QString &v) { gsLanciaKeyPrim = v; };
    e.LanciaKeySec = [](const QString &v) { gsLanciaKeySec = v; };
}

scAziUtilPrg::~scAziUtilPrg()
{
    // Uses the bare pointer kept by the constructor, so the library must outlive this holder.
    ogAziAiuti->OggettoCollegamento() = EventiAziAiuti {};
}

bool PrepDecodDefault(const QString &, const QString &, const QVariant &, const QVariant &, const QVariant &,
    const QVariant &, const QVariant &)
{
    return true;
}

} // namespace pn
