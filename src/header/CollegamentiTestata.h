#pragma once

#include <QString>
#include <cstdint>

namespace pn {

// The header's buttons "Scadenziario" and "Cespiti": when each may be pressed.

// "Scadenziario": an entry shown (mode 1) of an unpaid-bill causal or of a causal "AS", "VS", "A"
// or "V", with a payment condition unless the causal is a purchase "A".
bool PulsScadAbilitato(
    int16_t piModo, const QString &psRegInsoluto, const QString &psTipoCausale, const QString &psPagamento);

// "Cespiti": asked for, an entry shown (mode 1) and a sales or purchase register ("V", "A").
bool PulsCespitiAbilitato(bool pbAbil, int16_t piModo, const QString &psTipoReg);

} // namespace pn
