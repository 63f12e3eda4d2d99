#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace pn {

class MotoreStampa;
class OpzStampa;
struct AmbienteStampanti;

// Texts of the e-mail hand-over.
namespace testidatiemail {
inline const char *const DatiMancanti = "Mancano dati necessari per l'invio dell'email";
} // namespace testidatiemail

// The clock of the placeholders; the system's unless a test puts its own.
using Orologio = std::function<QDateTime()>;

// Passes every e-mail setting of the print into its options (keyed values "EmailTo",
// "EmailTipoInvio", "EmailOggetto", "EmailTesto" with their placeholders filled in, then the
// sender, server, login, password, SSL and port), when the options ask to send the print
// ("EmailInvia"); nothing otherwise. `psEmailTo`, when not empty, is a recipient already chosen
// and leaves "EmailTo" as it is. Raises ErroreVb -123 when login, password or server is missing,
// or there is no recipient at all; its description never holds the password.
void PassaParEmail(
    OpzStampa &opz, const AmbienteStampanti &amb, const QString &psEmailTo, const Orologio &adesso = {});

// `testo` with every placeholder of the list (subject or text) replaced, in table order.
QString SostituisciSegnaposto(const QString &testo, bool oggetto, const OpzStampa &opz,
    const AmbienteStampanti &amb, const Orologio &adesso = {});

// Asks the operator, in the print-choice dialog's request mode, the e-mail data of the print
// that `motore` is sending, then passes them into its options (`pbPassaPar`). True when the
// operator confirmed and the data passed; a failure to pass them is told to the operator.
bool ChiediDatiEmail(bool pbPassaPar, bool pbOpzMotore, MotoreStampa &motore, const AmbienteStampanti &amb);

} // namespace pn
