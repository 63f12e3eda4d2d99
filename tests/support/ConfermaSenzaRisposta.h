#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pn::test {

// A relay between the program and the test's PostgreSQL server, on a loopback port of its own.
// It passes every connection through untouched until it is armed; armed, it lets a commit reach
// the server and drops the server's answer to it, cutting both links there, as a network that
// fails at that moment does: the commit is applied and the program never hears so. The program's
// next connection passes through it again.
class ConfermaSenzaRisposta
{
public:
    // Relays to the server that the ODBC text `testo` names (its Server and Port).
    explicit ConfermaSenzaRisposta(const QString &testo);
    ~ConfermaSenzaRisposta();
    ConfermaSenzaRisposta(const ConfermaSenzaRisposta &) = delete;
    ConfermaSenzaRisposta &operator=(const ConfermaSenzaRisposta &) = delete;

    // Empty when the relay could not listen; then `errore` says why.
    const QString &errore() const { return errore_; }
    // The ODBC text (or a database name "ODBC;…") `testo` with the relay in place of the server.
    QString Tramite(const QString &testo) const;
    // The `volta`-th commit answered from now on (1: the next one) loses its answer.
    void Arma(int volta = 1) { armata_ = volta; }
    // The commits whose answers were dropped so far.
    int Tagliate() const { return tagliate_; }

private:
    void accetta();
    void inoltra(int client, int server);
    // True when the server's message (type and body) is the answer to a commit that is to be cut.
    bool daTagliare(char tipo, const char *corpo, size_t lunghezza);

    QString host_;
    QString porta_;
    QString errore_;
    int ascolto_ = -1;
    int porto_ = 0;
    int sveglia_[2] = { -1, -1 }; // written at the end: every thread's poll wakes up
    std::atomic<int> armata_ { 0 };
    std::atomic<int> tagliate_ { 0 };
    std::thread accettatore_;
    std::mutex mutex_;
    std::vector<std::thread> inoltri_;
};

} // namespace pn::test
