#pragma once

#include <QString>
#include <optional>

namespace pn {

// The suite's input box: the question, a one-line answer starting from `predefinito`, OK and
// Cancel, under the program's title unless another is given. The text the operator gave,
// nothing when he cancelled. Tests answer it through their message sink.
std::optional<QString> InputBox(const QString &domanda, const QString &predefinito = {},
    const std::optional<QString> &titolo = std::nullopt);

} // namespace pn
