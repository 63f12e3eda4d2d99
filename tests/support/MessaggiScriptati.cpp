#include "support/MessaggiScriptati.h"

#include "kit/ui/PuntatoreMouse.h"

#include <gtest/gtest.h>

namespace pn::test {

MessaggiScriptati::MessaggiScriptati()
    : precedente_(InstallaSinkMessaggi(this))
{ }

MessaggiScriptati::~MessaggiScriptati()
{
    InstallaSinkMessaggi(precedente_);
}

MessaggiScriptati &MessaggiScriptati::Rispondi(int16_t pulsante, std::function<void()> durante)
{
    coda_.push_back({ Tasto::Pulsante, pulsante, std::move(durante) });
    return *this;
}

MessaggiScriptati &MessaggiScriptati::PremiInvio()
{
    coda_.push_back({ Tasto::Invio, 0, {} });
    return *this;
}

MessaggiScriptati &MessaggiScriptati::PremiEsc()
{
    coda_.push_back({ Tasto::Esc, 0, {} });
    return *this;
}

MessaggiScriptati &MessaggiScriptati::RispondiTesto(std::optional<QString> testo)
{
    codaTesti_.push_back(std::move(testo));
    return *this;
}

QStringList MessaggiScriptati::Testi() const
{
    QStringList testi;
    for (const auto &m : messaggi_)
        testi << m.testo();
    return testi;
}

const MessaggioRegistrato &MessaggiScriptati::Ultimo() const
{
    static const MessaggioRegistrato nessuno;
    if (messaggi_.empty()) {
        ADD_FAILURE() << "no message was shown";
        return nessuno;
    }
    return messaggi_.back();
}

int16_t MessaggiScriptati::Mostra(const RichiestaMessaggio &richiesta)
{
    MessaggioRegistrato m;
    m.richiesta = richiesta;
    m.puntatore = PuntatoreSchermo();
    const auto n = static_cast<int16_t>(richiesta.pulsanti.size());
    const QString quale
        = QStringLiteral("message \"%1\" [%2]").arg(richiesta.testo, richiesta.pulsanti.join(u'|'));

    if (coda_.empty()) {
        if (n == 1) {
            m.risposta = 1;
        } else {
            ADD_FAILURE() << "unanswered question: " << quale.toStdString();
            m.risposta = 0;
        }
    } else {
        Risposta r = std::move(coda_.front());
        coda_.pop_front();
        if (r.durante)
            r.durante();
        switch (r.tasto) {
        case Tasto::Pulsante:
            m.risposta = r.pulsante;
            break;
        case Tasto::Invio:
            m.risposta = richiesta.RispostaInvio();
            break;
        case Tasto::Esc:
            m.risposta = richiesta.RispostaEsc();
            break;
        }
        if (m.risposta < 1 || m.risposta > n) {
            ADD_FAILURE() << "the scripted answer presses no button of " << quale.toStdString()
                          << " (the window would still be waiting)";
            m.risposta = 0;
        }
    }
    messaggi_.push_back(m);
    return m.risposta;
}

int16_t MessaggiScriptati::MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile)
{
    MessaggioRegistrato m;
    m.richiesta.testo = testo;
    m.richiesta.titolo = titolo;
    m.richiesta.pulsanti = QStringList { QStringLiteral("OK") };
    m.sistema = true;
    m.stile = stile;
    m.puntatore = PuntatoreSchermo();
    m.risposta = 1;
    messaggi_.push_back(m);
    return 1;
}

std::optional<QString> MessaggiScriptati::ChiediTesto(
    const QString &domanda, const QString &titolo, const QString &predefinito)
{
    MessaggioRegistrato m;
    m.richiesta.testo = domanda;
    m.richiesta.titolo = titolo;
    m.richiesta.pulsanti = QStringList { QStringLiteral("OK"), QStringLiteral("Annulla") };
    m.inputBox = true;
    m.predefinito = predefinito;
    m.puntatore = PuntatoreSchermo();
    if (codaTesti_.empty()) {
        ADD_FAILURE() << "unanswered input box: " << domanda.toStdString();
    } else {
        m.rispostaTesto = std::move(codaTesti_.front());
        codaTesti_.pop_front();
    }
    m.risposta = m.rispostaTesto ? 1 : 2;
    messaggi_.push_back(m);
    return m.rispostaTesto;
}

} // namespace pn::test
