#include "platform/db/Sorveglianza.h"

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace pn {

namespace {

// The port of a socket address of either family; 0 for any other family.
int porta(const sockaddr_storage &indirizzo)
{
    if (indirizzo.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(indirizzo).sin_port);
    if (indirizzo.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(indirizzo).sin6_port);
    return 0;
}

bool stessaPresa(const PresaServer &presa)
{
    sockaddr_storage locale {};
    sockaddr_storage remoto {};
    socklen_t l = sizeof locale;
    socklen_t r = sizeof remoto;
    return getsockname(presa.descrittore, reinterpret_cast<sockaddr *>(&locale), &l) == 0
        && getpeername(presa.descrittore, reinterpret_cast<sockaddr *>(&remoto), &r) == 0
        && porta(locale) == presa.portaLocale && porta(remoto) == presa.portaServer;
}

} // namespace

struct Sorveglianza::Voce
{
    PresaServer presa;
    std::chrono::steady_clock::time_point scadenza;
    std::atomic<bool> scattata { false };
};

namespace {

// One thread for the whole process, started by the first watch: it sleeps until the earliest
// limit and cuts the links whose call is still running then.
class Sorvegliante
{
public:
    static Sorvegliante &istanza()
    {
        static Sorvegliante s;
        return s;
    }

    void aggiungi(const std::shared_ptr<Sorveglianza::Voce> &voce)
    {
        std::lock_guard<std::mutex> blocco(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { esegui(); });
        voci_.push_back(voce);
        // The thread is woken only when it would sleep past the new limit: with a limit as long as
        // every call's, a busy connection wakes it about once per limit, not once per call.
        if (voce->scadenza < svegliaPrevista_)
            sveglia_.notify_one();
    }

    // Under the same lock as the cut: once this returns, the link of the call is never cut.
    void togli(const std::shared_ptr<Sorveglianza::Voce> &voce)
    {
        std::lock_guard<std::mutex> blocco(mutex_);
        voci_.remove(voce);
    }

    ~Sorvegliante()
    {
        {
            std::lock_guard<std::mutex> blocco(mutex_);
            fine_ = true;
            sveglia_.notify_one();
        }
        if (thread_.joinable())
            thread_.join();
    }

private:
    void esegui()
    {
        std::unique_lock<std::mutex> blocco(mutex_);
        while (!fine_) {
            const auto adesso = std::chrono::steady_clock::now();
            auto prossima = std::chrono::steady_clock::time_point::max();
            for (auto it = voci_.begin(); it != voci_.end();) {
                const auto &voce = *it;
                if (voce->scadenza <= adesso) {
                    if (stessaPresa(voce->presa))
                        shutdown(voce->presa.descrittore, SHUT_RDWR);
                    voce->scattata = true;
                    it = voci_.erase(it);
                    continue;
                }
                prossima = std::min(prossima, voce->scadenza);
                ++it;
            }
            svegliaPrevista_ = prossima;
            if (prossima == std::chrono::steady_clock::time_point::max())
                sveglia_.wait(blocco);
            else
                sveglia_.wait_until(blocco, prossima);
        }
    }

    std::mutex mutex_;
    std::condition_variable sveglia_;
    std::list<std::shared_ptr<Sorveglianza::Voce>> voci_;
    std::thread thread_;
    // When the thread wakes by itself next; until it first sleeps, at once.
    std::chrono::steady_clock::time_point svegliaPrevista_ = std::chrono::steady_clock::time_point::min();
    bool fine_ = false;
};

} // namespace

PresaServer TrovaPresa(int portaLocale, int portaServer)
{
    if (portaLocale <= 0 || portaServer <= 0)
        return {};
    DIR *cartella = opendir("/proc/self/fd");
    if (!cartella)
        return {};
    PresaServer trovata;
    while (const dirent *voce = readdir(cartella)) {
        char *fine = nullptr;
        const long fd = std::strtol(voce->d_name, &fine, 10);
        if (fine == voce->d_name || *fine != '\0')
            continue;
        const PresaServer presa { static_cast<int>(fd), portaLocale, portaServer };
        if (stessaPresa(presa)) {
            trovata = presa;
            break;
        }
    }
    closedir(cartella);
    return trovata;
}

Sorveglianza::Sorveglianza(const PresaServer &presa, std::chrono::milliseconds limite)
{
    if (!presa.valida() || limite.count() <= 0)
        return;
    voce_ = std::make_shared<Voce>();
    voce_->presa = presa;
    voce_->scadenza = std::chrono::steady_clock::now() + limite;
    Sorvegliante::istanza().aggiungi(voce_);
}

Sorveglianza::~Sorveglianza()
{
    if (voce_)
        Sorvegliante::istanza().togli(voce_);
}

bool Sorveglianza::scattata() const
{
    return voce_ && voce_->scattata;
}

} // namespace pn
