#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// Readers of the company's settings tables that the windows consult. Every value goes into the
// statements through the typed formatter; a failing query is raised.

// One row of a causal's guide (`CauGuida`): the side ("D"/"A"), the account and the VAT code it
// proposes.
struct RigaGuida
{
    QString segno, gruppo, mastro, conto, iva;
};
// The guide rows of a causal, in their order.
QList<RigaGuida> LeggiRigheGuida(const Contesto &ctx, const QString &causale);

// The causal of the fixed-assets settings (`CespitiTab`) that records a loss; empty without one.
QString LeggiCausaleRegPerdita(const Contesto &ctx);

// The dates of the last update kept in the VAT summary of a year and activity, as a date box
// shows them (empty for Null); nothing when the summary has no row for them.
struct UltimiAggIva
{
    QString dataUltAgg;
    QString ivaPerCassaUltAgg;
};
std::optional<UltimiAggIva> LeggiUltimiAggIva(const Contesto &ctx, int16_t anno, const QString &attivita);

} // namespace pn
