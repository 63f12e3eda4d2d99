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
