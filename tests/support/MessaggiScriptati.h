#pragma once

#include "contesto/SinkMessaggi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace pn::test {

// One message the program showed, as the window would have shown it, and the answer given.
struct MessaggioRegistrato
{
    RichiestaMessaggio richiesta;
    bool sistema = false; // the system's message box rather than the common window
    StileAvviso stile = StileAvviso::Avviso; // the system box's icon
    int16_t puntatore = 0; // the mouse pointer on screen while the message waited
    int16_t risposta = 0;
    // An input box: the default text shown and the text answered (nothing: cancelled).
    bool inputBox = false;
    QString predefinito;
    std::optional<QString> rispostaTesto;

    const QString &testo() const { return richiesta.testo; }
    const QString &titolo() const { return richiesta.titolo; }
    const QStringList &pulsanti() const { return richiesta.pulsanti; }
};

// Stands in for the message window while it lives: records every message and answers it from a
// queue, in order. With the queue empty, a message with one button is acknowledged (1) and a
// question fails the test and answers 0 (Cancel/No) — a test never waits on a window.
class MessaggiScriptati : public SinkMessaggi
{
public:
    MessaggiScriptati();
    ~MessaggiScriptati() override;
    MessaggiScriptati(const MessaggiScriptati &) = delete;
    MessaggiScriptati &operator=(const MessaggiScriptati &) = delete;

    // The next message is answered with this button; `durante` runs first, while the message
    // waits (as a timer or a host command would).
    MessaggiScriptati &Rispondi(int16_t pulsante, std::function<void()> durante = {});
    // The next message is answered as the key would answer it on the real window; a key that
    // would press nothing fails the test.
    MessaggiScriptati &PremiInvio();
    MessaggiScriptati &PremiEsc();
    // The next input box is answered with this text, or cancelled with nothing. An input box
    // with no answer queued fails the test and is cancelled.
    MessaggiScriptati &RispondiTesto(std::optional<QString> testo);

    const std::vector<MessaggioRegistrato> &Messaggi() const { return messaggi_; }
    QStringList Testi() const;
    const MessaggioRegistrato &Ultimo() const;
    // Answers still queued: a test usually expects none left.
    size_t RisposteInAttesa() const { return coda_.size() + codaTesti_.size(); }

    int16_t Mostra(const RichiestaMessaggio &richiesta) override;
    int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) override;
    std::optional<QString> ChiediTesto(
        const QString &domanda, const QString &titolo, const QString &predefinito) override;

private:
    enum class Tasto { Pulsante, Invio, Esc };
    struct Risposta
    {
        Tasto tasto = Tasto::Pulsante;
        int16_t pulsante = 0;
        std::function<void()> durante;
    };

    std::deque<Risposta> coda_;
    std::deque<std::optional<QString>> codaTesti_;
    std::vector<MessaggioRegistrato> messaggi_;
    SinkMessaggi *precedente_ = nullptr;
};

} // namespace pn::test
