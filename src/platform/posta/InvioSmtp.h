#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace pn {

// Errors of the sending, numbered so that a caller can tell a refused login from the rest.
namespace errorismtp {
inline constexpr int32_t DatiMancanti = -123;
inline constexpr int32_t LoginRifiutato = 535;
inline constexpr int32_t Invio = 554;
} // namespace errorismtp

// The server that sends the messages. Port 0 is the usual one: 465 with TLS, 25 without.
// With `tls` the link is encrypted: from the start on port 465, by STARTTLS on any other port
// (the server must offer it). Without `tls` nothing is encrypted.
struct ServerSmtp
{
    QString host;
    int porta = 0;
    QString login;
    QString password;
    bool tls = false;
    long secondiConnessione = 30;
};

// Sends one message already in Internet form (ComponiMessaggio) to the envelope recipients,
// with `mittente` as the envelope sender (bare addresses). Logs in when a login is given.
// Raises ErroreVb: `errorismtp::LoginRifiutato` when the server refuses the login, else
// `errorismtp::Invio` with the reason.
void InviaSmtp(const ServerSmtp &server, const QString &mittente, const QStringList &destinatari,
    const QByteArray &messaggio);

} // namespace pn
