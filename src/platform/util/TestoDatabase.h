#pragma once

#include <QString>

namespace pn {

// Text as it may reach the database, for statement texts and bound values alike: a surrogate
// without its partner (text that is not valid UTF-16) becomes U+FFFD, visibly, instead of being
// reinterpreted by the encoder together with the character after it; a NUL character, which
// the engines would take for the end of the text, is dropped. Valid text comes back unchanged
// and uncopied.
QString TestoPerDatabase(const QString &testo);

// True when the text holds a surrogate without its partner.
bool TestoUtf16NonValido(QStringView testo);

} // namespace pn
