#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace pn {

// Icons of the system message box, as the suite numbers them.
namespace iconamsg {
inline constexpr int16_t Nessuna = 0;
inline constexpr int16_t Critico = 16;
inline constexpr int16_t Domanda = 32;
} // namespace iconamsg

// A question in the system message box with the given buttons ("OK", "Annulla" …): the number
// of the button pressed, counted from 1; 0 when the box went away without one (Cancel/No for
// every caller). `annulla` is the button that Esc presses (0: none), `predefinito` the one that
// has the focus and Enter presses. Goes through the message sink when one is installed, so that
// tests answer it.
int16_t DomandaSistema(const QString &testo, const QStringList &pulsanti, int16_t icona, int16_t annulla,
    int16_t predefinito = 1);

} // namespace pn
