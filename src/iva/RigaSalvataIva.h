#pragma once

#include "iva/RiepilogoIva.h"

#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// A working line of the entry as it is stored, as the VAT summary takes it in or out, with its
// permanent number.
struct RigaSalvataIva
{
    RigaRiepilogoIva riga;
    int32_t rigLiv = 0;
};

// How a stored line is found: by its display number or by its permanent one.
enum class ChiaveRigaSalvata { RigReg, RigLiv };

// The stored line of the entry with that number, with its VAT code's values and its account's
// `Ventilazione`; nothing when there is no such line. A code not in `TabIva` reads as no code,
// as the summary's rebuild leaves it out. A failed read is raised.
std::optional<RigaSalvataIva> LeggiRigaSalvataIva(
    const Contesto &ctx, const MovimentoIva &mov, ChiaveRigaSalvata chiave, int32_t numero);

} // namespace pn
