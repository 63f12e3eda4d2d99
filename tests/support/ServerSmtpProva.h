/*
 * Answers one SMTP client at a time from a background thread and stores what it receives for the
 * test to inspect. The constructor returns only once the thread has a listening port or has failed
 * to get one, so Porta() is usable at once. The thread then accepts connections and runs each
 * dialogue to its end before taking the next. Finished messages go into a list guarded by the
 * mutex, which the test reads as a copy; the port and the flags are atomics, read without it.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <memory>

namespace pn::test {

// A tiny SMTP listener on 127.0.0.1, in a thread of its own (the sender blocks the test's
// thread while it talks). It speaks enough SMTP for one client at a time: greeting, EHLO with
// AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, RSET, QUIT. Each message received is kept with its
// envelope and the login used. With `RifiutaLogin` every login is refused with 535.
class ServerSmtpProva : public QThread
{
public:
    struct Ricevuto
    {
        QString mittente;
        QStringList destinatari;
        QByteArray dati;
        QByteArray autenticazione; // the decoded AUTH PLAIN answer, or "login\0password"
    };

    explicit ServerSmtpProva(bool rifiutaLogin = false)
        : rifiutaLogin_(rifiutaLogin)
    {
        // Held from before the start until the wait releases it, so the thread cannot signal
        // between the check and the wait. The loop covers spurious wake-ups; when listening fails
        // it ends with porta_ still 0.
        QMutexLocker l(&mutex_);
        start();
        while (porta_ == 0 && !fallito_)
            pronto_.wait(&mutex_);
    }
    ~ServerSmtpProva() override
    {
        fine_ = true;
        // run() uses this object's mutex, list and flags, so the thread must end before they are
        // destroyed.
        wait();
    }

    quint16 Porta() const { return porta_; }
    QList<Ricevuto> Messaggi() const
    {
        QMutexLocker l(&mutex_);
        return messaggi_;
    }

protected:
    void run() override
    {
        // Created here so that it belongs to this thread, which runs no event loop: all network
        // work goes through the blocking waitFor calls.
        QTcpServer server;
        {
            QMutexLocker l(&mutex_);
            if (server.listen(QHostAddress::LocalHost, 0))
                porta_ = server.serverPort();
            else
                fallito_ = true;
            pronto_.wakeAll();
        }
        while (!fine_) {
            // The short timeout lets the loop look at fine_ again when nobody connects.
            if (!server.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            if (s)
                servi(*s);
        }
    }

private:
    static QByteArray Riga(QTcpSocket &s, bool &chiuso)
    {
        while (!s.canReadLine()) {
            // A dropped connection counts as closed only when its buffer is empty, so lines sent
            // just before the drop are still read.
            if (s.state() != QAbstractSocket::ConnectedState && s.bytesAvailable() == 0) {
                chiuso = true;
                return {};
            }
            s.waitForReadyRead(50);
        }
        return s.readLine();
    }
    static void Rispondi(QTcpSocket &s, const QByteArray &testo)
    {
        s.write(testo + "\r\n");
        s.waitForBytesWritten(1000);
    }
    void servi(QTcpSocket &s)
    {
        Rispondi(s, "220 localhost SMTP di prova");
        Ricevuto m;
        bool chiuso = false;
        while (!chiuso && !fine_) {
            const QByteArray riga = Riga(s, chiuso).trimmed();
            if (chiuso)
                break;
            const QByteArray comando = riga.left(4).toUpper();
            if (comando == "EHLO" || comando == "HELO") {
                Rispondi(s, "250-localhost\r\n250-AUTH PLAIN LOGIN\r\n250 OK");
            } else if (riga.toUpper().startsWith("AUTH PLAIN")) {
                QByteArray dati = riga.mid(10).trimmed();
                if (dati.isEmpty()) {
                    Rispondi(s, "334 ");
                    dati = Riga(s, chiuso).trimmed();
                }
                // A PLAIN answer is NUL, user, NUL, password; dropping the first byte leaves the
                // same user-NUL-password form that the LOGIN branch builds.
                m.autenticazione = QByteArray::fromBase64(dati).mid(1);
                Rispondi(s, rifiutaLogin_ ? "535 Autenticazione rifiutata" : "235 OK");
            } else if (riga.toUpper().startsWith("AUTH LOGIN")) {
                QByteArray utente = riga.mid(10).trimmed();
                if (utente.isEmpty()) {
                    Rispondi(s, "334 VXNlcm5hbWU6");
                    utente = Riga(s, chiuso).trimmed();
                }
                Rispondi(s, "334 UGFzc3dvcmQ6");
                const QByteArray pwd = Riga(s, chiuso).trimmed();
                m.autenticazione = QByteArray::fromBase64(utente) + '\0' + QByteArray::fromBase64(pwd);
                Rispondi(s, rifiutaLogin_ ? "535 Autenticazione rifiutata" : "235 OK");
            } else if (comando == "MAIL") {
                m.mittente = Indirizzo(riga);
                Rispondi(s, "250 OK");
            } else if (comando == "RCPT") {
                m.destinatari.append(Indirizzo(riga));
                Rispondi(s, "250 OK");
            } else if (comando == "DATA") {
                Rispondi(s, "354 Avanti");
                QByteArray dati;
                for (;;) {
                    const QByteArray r = Riga(s, chiuso);
                    if (chiuso || r == ".\r\n")
                        break;
                    // Undoes SMTP dot-stuffing: "..x" is stored as ".x", while a line holding just
                    // a dot has already ended the loop. Line ends are kept as received.
                    dati += r.startsWith("..") ? r.mid(1) : r;
                }
                m.dati = dati;
                {
                    // Stored before the 250 goes out, so a client that has seen the reply finds
                    // its message in Messaggi().
                    QMutexLocker l(&mutex_);
                    messaggi_.append(m);
                }
                Rispondi(s, "250 Ricevuto");
                // The next message on this connection starts with an empty envelope but keeps the
                // login, which is given once per connection.
                m = Ricevuto { {}, {}, {}, m.autenticazione };
            } else if (comando == "RSET" || comando == "NOOP") {
                Rispondi(s, "250 OK");
            } else if (comando == "QUIT") {
                Rispondi(s, "221 Ciao");
                break;
            } else {
                Rispondi(s, "502 Comando sconosciuto");
            }
        }
        s.disconnectFromHost();
    }
    static QString Indirizzo(const QByteArray &riga)
    {
        const qsizetype a = riga.indexOf('<');
        const qsizetype b = riga.indexOf('>', a);
        // For "MAIL FROM:<abc>" a is 10 and b is 14, so mid(11, 3) gives "abc". Without a
        // bracketed part the result is a null string.
        return a >= 0 && b > a ? QString::fromUtf8(riga.mid(a + 1, b - a - 1)) : QString();
    }

    const bool rifiutaLogin_;
    mutable QMutex mutex_;
    QWaitCondition pronto_;
    std::atomic<quint16> porta_ { 0 };
    std::atomic<bool> fallito_ { false };
    std::atomic<bool> fine_ { false };
    QList<Ricevuto> messaggi_;
};

} // namespace pn::test
