/*
 * Takes over as the message sink while it lives, noting each text before choosing an answer, and
 * puts the previous sink back at the end, so nested instances must end in reverse order of
 * creation.
 */
#include "annodemo/RisposteOperatore.h"

namespace pn {

RisposteOperatore::RisposteOperatore()
    : precedente_(InstallaSinkMessaggi(this))
{ }

RisposteOperatore::~RisposteOperatore()
{
    InstallaSinkMessaggi(precedente_);
}

RisposteOperatore &RisposteOperatore::Rispondi(int16_t pulsante)
{
    coda_.push_back(pulsante);
    return *this;
}

RisposteOperatore &RisposteOperatore::RispondiSeChiede(const QString &testo, int16_t pulsante)
{
    perTesto_.append({ testo, pulsante });
    return *this;
}

void RisposteOperatore::Azzera()
{
    perTesto_.clear();
    coda_.clear();
    testi_.clear();
    inattese_.clear();
}

int16_t RisposteOperatore::Mostra(const RichiestaMessaggio &richiesta)
{
    testi_ << richiesta.testo;
    if (richiesta.pulsanti.size() <= 1)
        return 1;
    // Text rules come before the queue and use up none of it; when several match, the first one
    // added wins.
    for (const auto &[testo, pulsante] : perTesto_)
        if (richiesta.testo.contains(testo))
            return pulsante;
    if (coda_.empty()) {
        inattese_ << richiesta.testo;
        return richiesta.RispostaInvio();
    }
    const int16_t risposta = coda_.front();
    coda_.pop_front();
    return risposta;
}

int16_t RisposteOperatore::MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso)
{
    testi_ << testo;
    return 1;
}

} // namespace pn
