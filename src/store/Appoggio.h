#pragma once

#include <QString>
#include <optional>

namespace pn {

struct Contesto;

// The suite's scratch-pad table `Appoggio` in the common database (the context's
// `gsConnDbComune`): a row per code, with five slots of memo and description. Failures are raised.

struct VoceAppoggio
{
    QString memo, descr;
};

// The slot (1–5) of the row under the code; nothing when the code has no row.
std::optional<VoceAppoggio> LeggiAppoggio(const Contesto &ctx, const QString &codice, int slot);

// Writes the slot's memo, and its description when one is given, adding the row when the code has
// none; in a unit of work of its own.
void ScriviAppoggio(const Contesto &ctx, const QString &codice, int slot, const QString &memo,
    const std::optional<QString> &descr);

} // namespace pn
