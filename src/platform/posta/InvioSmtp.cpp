/*
 * Hands one ready-made message to an SMTP server through libcurl in a single blocking call. The
 * connection handle, the recipient list and the read position all belong to that call, and libcurl
 * pulls the message through a callback that moves the position on. Any failure leaves as an
 * ErroreVb, with a refused login told apart from the rest.
 */
#include "platform/posta/InvioSmtp.h"

#include "platform/util/ErroreVb.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace pn {

namespace {

const QString Fonte = QStringLiteral("InvioSmtp");

struct Lettura
{
    const QByteArray *dati = nullptr;
    qsizetype posizione = 0;
};

// libcurl calls this until it returns 0, which marks the end of the message. With a 65536-byte
// buffer, a message of 100000 bytes goes out as 65536, then 34464, then 0.
size_t LeggiMessaggio(char *buffer, size_t dimensione, size_t quanti, void *utente)
{
    auto *l = static_cast<Lettura *>(utente);
    const size_t resto = static_cast<size_t>(l->dati->size() - l->posizione);
    const size_t n = std::min(resto, dimensione * quanti);
    std::memcpy(buffer, l->dati->constData() + l->posizione, n);
    l->posizione += static_cast<qsizetype>(n);
    return n;
}

void InizializzaCurl()
{
    // A static initialiser runs once, even with several threads arriving together. Its result is
    // kept, so after a failed initialisation each later send throws as well.
    static const bool fatto = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!fatto)
        throw ErroreVb(
            errorismtp::Invio, QStringLiteral("Impossibile inizializzare l'invio dell'email"), Fonte);
}

} // namespace

void InviaSmtp(const ServerSmtp &server, const QString &mittente, const QStringList &destinatari,
    const QByteArray &messaggio)
{
    if (server.host.trimmed().isEmpty())
        throw ErroreVb(errorismtp::DatiMancanti, QStringLiteral("Server SMTP non indicato"), Fonte);
    if (destinatari.isEmpty())
        throw ErroreVb(errorismtp::DatiMancanti, QStringLiteral("Nessun destinatario dell'email"), Fonte);
    InizializzaCurl();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw ErroreVb(
            errorismtp::Invio, QStringLiteral("Impossibile inizializzare l'invio dell'email"), Fonte);
    CURL *c = curl.get();

    // Port 0 with TLS becomes 465 and the scheme smtps. Port 587 with TLS keeps the scheme smtp,
    // and the link is encrypted by the option set below.
    const int porta = server.porta > 0 ? server.porta : (server.tls ? 465 : 25);
    const bool tlsImplicito = server.tls && porta == 465;
    const QByteArray url
        = QStringLiteral("%1://%2:%3")
              .arg(tlsImplicito ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.host.trimmed())
              .arg(porta)
              .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes the send fail when the server offers no STARTTLS, instead of going on
    // unencrypted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(server.tls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    const QByteArray login = server.login.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (!login.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // The brackets are added here, so the address must come without a display name.
    const QByteArray da = (u'<' + mittente.trimmed() + u'>').toUtf8();
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, da.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> elenco(nullptr, &curl_slist_free_all);
    for (const QString &d : destinatari) {
        const QByteArray a = (u'<' + d.trimmed() + u'>').toUtf8();
        // The append returns the head of the list, so ownership is let go for the call and taken
        // back from its result.
        elenco.reset(curl_slist_append(elenco.release(), a.constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, elenco.get());
    // This holds a pointer to the message, not a copy: both must last until the transfer has
    // ended.
    Lettura lettura { &messaggio, 0 };
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &LeggiMessaggio);
    curl_easy_setopt(c, CURLOPT_READDATA, &lettura);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(messaggio.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, server.secondiConnessione);
    // A server that stops answering does not hold the program for ever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte a second for 120 seconds ends the transfer with an error.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    // Keeps libcurl from using signals for its timeouts, which does not go well with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    char errore[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errore);

    const CURLcode esito = curl_easy_perform(c);
    if (esito == CURLE_OK)
        return;
    // The buffer starts zeroed, so an empty one means libcurl gave no detail and its general text
    // for the code is used.
    const QString motivo = QString::fromUtf8(errore[0] ? errore : curl_easy_strerror(esito));
    if (esito == CURLE_LOGIN_DENIED)
        throw ErroreVb(errorismtp::LoginRifiutato,
            QStringLiteral("Login o password non accettati dal server SMTP: ") + motivo, Fonte);
    throw ErroreVb(errorismtp::Invio, QStringLiteral("Invio dell'email non riuscito: ") + motivo, Fonte);
}

} // namespace pn
