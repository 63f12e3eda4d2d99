#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace pn {

// The icon of the system's message box.
enum class StileAvviso { Avviso, Critico, Informazione };

// One message to show the operator, with everything the common message window needs to lay it
// out and to know which button Enter and Esc press.
struct RichiestaMessaggio
{
    QString testo;
    QStringList pulsanti; // one to three captions, "&" before the accelerator letter
    QString titolo;
    int16_t largForm = 80; // starting width, percent of the screen width
    bool suona = false;
    int16_t latiForm = 600; // twips added to the text's width (both side margins together)
    std::optional<double> fontSize;
    std::optional<int> widthCom; // twips, width of every button
    bool sempreTxt = false; // always the scrolling text box
    int16_t pulsanteFuoco = 1; // the button that has the focus when the window opens
    int16_t pulsanteDefault = 1; // pressed by Enter when the focus is not on a button; 0 = none
    int16_t pulsanteAnnulla = 0; // pressed by Esc; 0 = Esc does nothing

    // The button that Enter presses when the window has just opened: the one with the focus.
    int16_t RispostaInvio() const { return pulsanteFuoco; }
    // The button that Esc presses, 0 when Esc does nothing.
    int16_t RispostaEsc() const { return pulsanteAnnulla; }
};

// Where the program's messages end up. The program shows the common message window; tests put
// a scripted sink in its place that records the messages and answers them, so that nothing
// waits on a window nobody can press.
class SinkMessaggi
{
public:
    virtual ~SinkMessaggi() = default;
    // Shows the message and waits for the answer: the number of the button pressed (1 to 3),
    // 0 when the window went away without one.
    virtual int16_t Mostra(const RichiestaMessaggio &richiesta) = 0;
    // The system's own message box, with the icon of its style and one OK button. Answers 1.
    virtual int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) = 0;
    // A one-line question with a default answer, OK and Cancel (the suite's input box): the
    // text the operator gave, nothing when he cancelled. A sink that cannot ask cancels.
    virtual std::optional<QString> ChiediTesto(
        const QString &domanda, const QString &titolo, const QString &predefinito)
    {
        Q_UNUSED(domanda)
        Q_UNUSED(titolo)
        Q_UNUSED(predefinito)
        return std::nullopt;
    }
    // True for a sink that keeps one-button notices until the unit of work is over
    // (AvvisiDopoUnita) instead of showing them.
    virtual bool TrattieneAvvisi() const { return false; }
};

// The sink installed in place of the program's windows (tests, unattended runs); nullptr when
// none is. Installing returns the one it replaces, so a test can put it back.
SinkMessaggi *SinkMessaggiInstallato();
SinkMessaggi *InstallaSinkMessaggi(SinkMessaggi *sink);

} // namespace pn
