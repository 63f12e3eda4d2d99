#pragma once

// The editor's unit of work that has found the entry's lock its own (its ScriviSeTenuta, the line
// page's save), played by a fixture around a routine that the editor calls inside such a unit.

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"

#include <type_traits>

namespace pn::test {

// Runs `scrivi`, given the sink whose texts wait for the unit's end, in a unit of work of the
// entry's holder, committed when it returns; what it returns comes back.
template<typename F> decltype(auto) ComeDetentore(const Contesto &ctx, SinkMessaggi &msg, F &&scrivi)
{
    AvvisiDopoUnita avvisi(msg);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    // The fixture plays the editor that holds the entry: its unit found the lock this program's.
    ctx.Db().SegnaTenuta(ctx.gsConnessione);
    if constexpr (std::is_void_v<std::invoke_result_t<F, SinkMessaggi &>>) {
        scrivi(static_cast<SinkMessaggi &>(avvisi));
        t.conferma();
    } else {
        auto esito = scrivi(static_cast<SinkMessaggi &>(avvisi));
        t.conferma();
        return esito;
    }
}

} // namespace pn::test
