#pragma once

#include "platform/host/MenuHostLocale.h"
#include "support/StampaQt.h"

namespace pn::test {

// The menu host of the tests: the host's own store (parameters, personal settings, parameter
// store, launch information, user, terminal, working date), every call and every "MsgBox" text
// recorded, commands raised into the program with `Comanda`. The program sees it as its
// MenuClient; register the program's command handler on it as on any client.
class MenuHostMemoria : public MenuHostLocale
{
public:
    MenuHostMemoria()
    {
        ImpostaUtente(QStringLiteral("operatore"));
        ImpostaTerminale(QStringLiteral("POSTAZIONE1"));
        ImpostaDataLavoro(QDate(2026, 3, 15));
    }

    qsizetype Conta(const QString &op) const { return ChiamateDi(op).size(); }
    // The arguments of the last call of `op`; empty when there was none.
    QVariantList UltimaChiamata(const QString &op) const
    {
        const auto c = ChiamateDi(op);
        return c.isEmpty() ? QVariantList() : c.last().argomenti;
    }
};

} // namespace pn::test
