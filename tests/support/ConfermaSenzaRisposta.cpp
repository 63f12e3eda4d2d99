/*
 * Relays TCP connections from a loopback port to a PostgreSQL server and can withhold the answer
 * to a chosen commit. The constructor opens the port and starts an accepting thread, which gives a
 * client its own link to the server and its own thread to carry bytes both ways. Client bytes pass
 * unread after the start-up, while server bytes are split into protocol messages so that a
 * commit's answer can be recognised. The threads share the armed counter and a pipe, through which
 * the destructor wakes them before joining them.
 */
#include "support/ConfermaSenzaRisposta.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace pn::test {

namespace {

// The codes of the requests for an encrypted link a client may send before its start-up packet.
constexpr uint32_t RichiestaSsl = 80877103;
constexpr uint32_t RichiestaGss = 80877104;

uint32_t Intero32(const char *p)
{
    // The protocol sends integers in network byte order, and a message can begin at an odd address
    // in the buffer, hence the memcpy. Four bytes must be there at p.
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return ntohl(v);
}

bool InviaTutto(int fd, const char *dati, size_t n)
{
    while (n > 0) {
        // send may take only part of the data, so the rest is tried again. MSG_NOSIGNAL turns a
        // closed peer into an error return, where SIGPIPE would end the test program.
        const ssize_t scritti = ::send(fd, dati, n, MSG_NOSIGNAL);
        if (scritti <= 0)
            return false;
        dati += scritti;
        n -= static_cast<size_t>(scritti);
    }
    return true;
}

QString Campo(const QString &testo, const char *nome)
{
    // The name counts only at the start or after a semicolon, in any case: from
    // "server=db1;Port=5432" Port gives "5432". A missing field gives an empty text, which the
    // constructor tests for.
    const QRegularExpression re(QStringLiteral("(?i)(?:^|;)\\s*%1\\s*=([^;]*)").arg(QLatin1String(nome)));
    return re.match(testo).captured(1).trimmed();
}

QString ConCampo(QString testo, const char *nome, const QString &valore)
{
    const QRegularExpression re(QStringLiteral("(?i)(^|;)(\\s*%1\\s*=)[^;]*").arg(QLatin1String(nome)));
    return testo.replace(re, QStringLiteral("\\1\\2") + valore);
}

} // namespace

ConfermaSenzaRisposta::ConfermaSenzaRisposta(const QString &testo)
    : host_(Campo(testo, "Server"))
    , porta_(Campo(testo, "Port"))
{
    if (host_.isEmpty() || porta_.isEmpty()) {
        errore_ = QStringLiteral("Il testo ODBC non nomina Server e Port: ") + testo;
        return;
    }
    if (::pipe2(sveglia_, O_CLOEXEC) != 0) {
        errore_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    ascolto_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays zero, so the system picks a free port and getsockname reads back which one.
    sockaddr_in indirizzo {};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lunghezza = sizeof indirizzo;
    if (ascolto_ < 0 || ::bind(ascolto_, reinterpret_cast<sockaddr *>(&indirizzo), sizeof indirizzo) != 0
        || ::listen(ascolto_, 16) != 0
        || ::getsockname(ascolto_, reinterpret_cast<sockaddr *>(&indirizzo), &lunghezza) != 0) {
        errore_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    porto_ = ntohs(indirizzo.sin_port);
    accettatore_ = std::thread([this] { accetta(); });
}

ConfermaSenzaRisposta::~ConfermaSenzaRisposta()
{
    if (sveglia_[1] >= 0) {
        // Nobody reads this byte, so the pipe stays readable and one write wakes every thread.
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(sveglia_[1], &c, 1);
    }
    // The accepting thread ends first: after that nothing adds to inoltri_, which can be walked
    // without the lock. The descriptors close last, since the threads poll them.
    if (accettatore_.joinable())
        accettatore_.join();
    for (std::thread &t : inoltri_)
        t.join();
    for (int fd : { ascolto_, sveglia_[0], sveglia_[1] })
        if (fd >= 0)
            ::close(fd);
}

QString ConfermaSenzaRisposta::Tramite(const QString &testo) const
{
    return ConCampo(ConCampo(testo, "Server", QStringLiteral("127.0.0.1")), "Port", QString::number(porto_));
}

void ConfermaSenzaRisposta::accetta()
{
    for (;;) {
        pollfd attesi[2] = { { ascolto_, POLLIN, 0 }, { sveglia_[0], POLLIN, 0 } };
        if (::poll(attesi, 2, -1) < 0 && errno != EINTR)
            return;
        // An interrupted poll leaves revents at the zeros set above, so the loop comes round to
        // poll again.
        if (attesi[1].revents != 0)
            return;
        if ((attesi[0].revents & POLLIN) == 0)
            continue;
        const int client = ::accept4(ascolto_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        addrinfo richiesta {};
        richiesta.ai_family = AF_UNSPEC;
        richiesta.ai_socktype = SOCK_STREAM;
        addrinfo *trovati = nullptr;
        int server = -1;
        if (::getaddrinfo(host_.toUtf8().constData(), porta_.toUtf8().constData(), &richiesta, &trovati)
            == 0) {
            for (addrinfo *a = trovati; a && server < 0; a = a->ai_next) {
                server = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
                if (server >= 0 && ::connect(server, a->ai_addr, a->ai_addrlen) != 0) {
                    ::close(server);
                    server = -1;
                }
            }
            ::freeaddrinfo(trovati);
        }
        if (server < 0) {
            ::close(client);
            continue;
        }
        std::lock_guard<std::mutex> guardia(mutex_);
        inoltri_.emplace_back([this, client, server] { inoltra(client, server); });
    }
}

bool ConfermaSenzaRisposta::daTagliare(char tipo, const char *corpo, size_t lunghezza)
{
    // CommandComplete with the tag of a commit that went through.
    static constexpr char Tag[] = "COMMIT";
    // sizeof Tag is 7 and counts the closing zero, so "COMMIT" matches while "COMMIT PREPARED"
    // does not.
    if (tipo != 'C' || lunghezza < sizeof Tag || std::memcmp(corpo, Tag, sizeof Tag) != 0)
        return false;
    int volta = armata_.load();
    // Links run in parallel, so the countdown takes one atomic step per commit; a failed exchange
    // reloads volta. Armed with 3, successive commits see 3, 2 and 1, and the one that saw 1 is
    // cut. At 0 it stays there.
    while (volta > 0 && !armata_.compare_exchange_weak(volta, volta - 1)) { }
    return volta == 1;
}

void ConfermaSenzaRisposta::inoltra(int client, int server)
{
    // The client's start-up: a request for an encrypted link is refused here, so that the
    // server's side stays plain messages, each a type, a length and a body.
    bool avvio = true;
    std::string dalClient, dalServer;
    char blocco[65536];
    for (;;) {
        pollfd attesi[3] = { { client, POLLIN, 0 }, { server, POLLIN, 0 }, { sveglia_[0], POLLIN, 0 } };
        if (::poll(attesi, 3, -1) < 0 && errno != EINTR)
            break;
        if (attesi[2].revents != 0)
            break;
        if (attesi[0].revents != 0) {
            const ssize_t n = ::recv(client, blocco, sizeof blocco, 0);
            if (n <= 0)
                break;
            if (!avvio) {
                if (!InviaTutto(server, blocco, static_cast<size_t>(n)))
                    break;
            } else {
                dalClient.append(blocco, static_cast<size_t>(n));
                // An encryption request is 8 bytes, its length and its code; after the "N" the
                // client may send another or its start-up packet. Any other packet ends this phase
                // and is forwarded with all that was gathered.
                while (avvio && dalClient.size() >= 8) {
                    const uint32_t codice = Intero32(dalClient.data() + 4);
                    if (Intero32(dalClient.data()) == 8
                        && (codice == RichiestaSsl || codice == RichiestaGss)) {
                        dalClient.erase(0, 8);
                        if (!InviaTutto(client, "N", 1))
                            break;
                        continue;
                    }
                    avvio = false;
                }
                if (!avvio) {
                    if (!InviaTutto(server, dalClient.data(), dalClient.size()))
                        break;
                    dalClient.clear();
                }
            }
        }
        if (attesi[1].revents != 0) {
            const ssize_t n = ::recv(server, blocco, sizeof blocco, 0);
            if (n <= 0)
                break;
            dalServer.append(blocco, static_cast<size_t>(n));
            // Whole messages only: the answer to a commit is found before any of it is passed on.
            size_t pronti = 0;
            bool taglia = false;
            while (dalServer.size() - pronti >= 5) {
                // The length counts its own 4 bytes but not the type byte. A commit's answer has
                // length 11, so 12 bytes in all, with a body of 11 - 4 = 7.
                const size_t lunghezza = Intero32(dalServer.data() + pronti + 1);
                if (dalServer.size() - pronti < 1 + lunghezza)
                    break;
                if (daTagliare(dalServer[pronti], dalServer.data() + pronti + 5, lunghezza - 4)) {
                    taglia = true;
                    break;
                }
                pronti += 1 + lunghezza;
            }
            if (!InviaTutto(client, dalServer.data(), pronti))
                break;
            dalServer.erase(0, pronti);
            if (taglia) {
                // Counted before the sockets close, so a client that notices the broken link finds
                // Tagliate already up to date.
                ++tagliate_;
                break;
            }
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}

} // namespace pn::test
