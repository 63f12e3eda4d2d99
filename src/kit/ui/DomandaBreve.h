#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace pn {

// A small input over a window: a caption, one line of text and the buttons "OK" and "Annulla".
// Enter confirms, Esc cancels; the text proposed starts selected, so typing replaces it. With
// `numero` the line takes only a whole number from 1 up. The answer is the text typed (trimmed),
// nothing when cancelled.
std::optional<QString> DomandaBreve(QWidget *sopra, const QString &titolo, const QString &domanda,
    const QString &proposta = {}, bool numero = false);

} // namespace pn
