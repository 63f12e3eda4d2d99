#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace pn {

// The events that the lookup library raises towards the program, one handler each.
struct EventiAziAiuti
{
    std::function<void()> ClsMainMenuFrm;
    std::function<void(const QString &id, const QString &keyBase, const QString &campo,
        const QVariant &valore, const QVariant &soloDecod, const QVariant &sqlNoFiltro, QVariant &ritorno)>
        ClsPrepDecod;
    std::function<void(const QString &valore)> LanciaKeyPrim;
    std::function<void(const QString &valore)> LanciaKeySec;
};

// What the program's link needs of the lookup library: the source of its events. The library
// itself (its lookups, its "Aiuto" window, Inizializza) extends this interface where it is built.
class AziAiuti
{
public:
    virtual ~AziAiuti() = default;
    virtual EventiAziAiuti &OggettoCollegamento() = 0;
};

} // namespace pn
