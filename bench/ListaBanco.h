#pragma once

// The journal's entry list as the list-command component sees its window, for the list
// benchmarks: the list's own statement and columns, and its special filters.

#include "kit/ui/ComandiLista.h"
#include "lista/QueryListaTestate.h"
#include "platform/db/Dialetto.h"

#include <vector>

namespace pn::banco {

inline const TabelleLista GiornaleBanco { QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"),
    QStringLiteral("MovPnIva") };

class ListaBanco : public FinestraLista
{
public:
    explicit ListaBanco(const Dialetto &d)
        : dialetto(d)
    { }
    ComposizioneLista PrepSql(const QString &psWhere) override
    {
        colonne = ColonneListaTestate(GiornaleBanco, {}, dialetto);
        return ComposizioneListaTestate(GiornaleBanco, colonne, psWhere, {});
    }
    bool VerSelez() override { return true; }
    QString PersListaVarie(int16_t, const CampoFiltro &campo, const QVariantList &p) override
    {
        return CondizioneSpeciale(campo.campo, p.value(1).toString(), GiornaleBanco, p.value(0).toString());
    }
    void PersColonne() override { }
    void ChiudiFrm() override { }
    void MenuFrm() override { }
    void TornaChiamante() override { }
    const Dialetto &dialetto;
    std::vector<ColonnaLista> colonne;
};

} // namespace pn::banco
