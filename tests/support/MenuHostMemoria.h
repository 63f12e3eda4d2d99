#pragma once

#include "platform/host/MenuHostLocale.h"
#include "support/StampaQt.h"

#include <QHash>
#include <functional>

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

    // How the host answers a command of the program (`InviaComando`, e.g. "TastiCtrl"): the
    // function receives the parameter. The call is recorded as any other.
    void ImpostaRispostaComando(const QString &comando, std::function<QVariant(const QVariant &)> risposta)
    {
        risposte_.insert(comando.toLower(), std::move(risposta));
    }

    QVariant InviaComando(
        const QString &comando, const QString &destinatario, const QVariant &parametro = QVariant()) override
    {
        const QVariant propria = MenuHostLocale::InviaComando(comando, destinatario, parametro);
        const auto it = risposte_.constFind(comando.toLower());
        return it == risposte_.cend() ? propria : (*it)(parametro);
    }

private:
    QHash<QString, std::function<QVariant(const QVariant &)>> risposte_;
};

} // namespace pn::test
