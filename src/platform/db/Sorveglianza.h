#pragma once

#include <chrono>
#include <memory>

namespace pn {

// The socket of a server connection as the watchdog finds it again: its descriptor and the two
// ports it joins, so that a descriptor the system has since given to another socket is never
// touched.
struct PresaServer
{
    int descrittore = -1;
    int portaLocale = 0;
    int portaServer = 0;
    bool valida() const { return descrittore >= 0; }
};

// The TCP socket of this process that joins `portaLocale` to the server's `portaServer`; none
// when there is no such socket.
PresaServer TrovaPresa(int portaLocale, int portaServer);

// While it lives a call to the server is under watch: when the server has not answered within
// the limit (a server stopped, or a machine that no longer answers) the socket is shut under the
// driver, whose wait then ends as a lost connection. A server that is alive cancels a long
// statement by itself before then (its own statement time-out), keeping the connection. A socket
// that is not valid, or a limit of zero, watches nothing.
class Sorveglianza
{
public:
    Sorveglianza(const PresaServer &presa, std::chrono::milliseconds limite);
    ~Sorveglianza();
    Sorveglianza(const Sorveglianza &) = delete;
    Sorveglianza &operator=(const Sorveglianza &) = delete;
    // True when the limit ran out and the link was cut.
    bool scattata() const;

    struct Voce;

private:
    std::shared_ptr<Voce> voce_;
};

} // namespace pn
