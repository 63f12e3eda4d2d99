#pragma once

#include "kit/lookup/AziAiuti.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace pn {

// The program's holder of the lookup library: subscribes to its events for as long as it lives.
// Going back to the menu runs TornaAlMenu, a decoding needs no preparation of this program, and the
// keys of a program to launch become the answers to the host's "keyprgprim" and "keyprgsec".
class scAziUtilPrg
{
public:
    explicit scAziUtilPrg(AziAiuti &libreria);
    ~scAziUtilPrg();
    scAziUtilPrg(const scAziUtilPrg &) = delete;
    scAziUtilPrg &operator=(const scAziUtilPrg &) = delete;

    AziAiuti *ogAziAiuti;
    EventiAziAiuti *ogAziAiuto() const { return &ogAziAiuti->OggettoCollegamento(); }
};

// The preparation of a decoding that this program adds: none; always True.
bool PrepDecodDefault(const QString &keyBase, const QString &campo, const QVariant &valore,
    const QVariant &soloDecod, const QVariant &sqlNoFiltro, const QVariant &tipo = 113,
    const QVariant &modo = 1);

} // namespace pn
