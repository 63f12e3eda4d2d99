#pragma once

#include <QString>

namespace pn {

struct AmbienteStampanti;

// One PDF or e-mail setting for the whole program, as text (names without regard to case).
// A per-configuration key without ending ("EmailServerSMTP") reads the configuration in use when
// numbered configurations are in use, so that every reader sees the configuration chosen.
// "EmailInd" and "EmailReplay" (exactly those keys) take the display-name form "centre" <address>
// unless the send method is "E" or "S" or the address is empty. "EmailOggetto" and "EmailTesto"
// are the subject and the text of slot `EmailNumTesto` in the common database: empty for a slot
// outside 1 to 5, and for a value that is no whole number (an unset one included).
QString LeggiParPdfEmail(const AmbienteStampanti &amb, const QString &psChiave);
// The host parameter itself, without display-name form nor configuration ("EmailInd1").
QString LeggiParametroHost(const AmbienteStampanti &amb, const QString &psNome);
// True for a setting equal to "S" (without regard to case).
bool ParametroSi(const AmbienteStampanti &amb, const QString &psChiave);

} // namespace pn
