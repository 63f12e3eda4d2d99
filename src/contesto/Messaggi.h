#pragma once

#include "contesto/SinkMessaggi.h"
#include "platform/util/ErroreVb.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pn {

// What engines and readers ask or tell the operator, through the message interface they are
// given. The program wires it to the common message window; tests to a scripted sink.

// Shows psLabel with one to three buttons (pvCom3 counts only when pvCom2 is given) and waits:
// the number of the button pressed, 1 to 3. 0 when a message is already showing or the window
// went away without a button: 0 means Cancel/No for every caller, so test for the button that
// means "go on" (`== 1`). Without pvCom3, Enter presses button 1 and, with two buttons, Esc
// presses button 2; with three buttons neither key has a button of its own. piComDefault is the
// button that has the focus on opening.
int16_t MostraMessaggio(SinkMessaggi &sink, const QString &psLabel,
    const QString &psCom1 = QStringLiteral("&Ok"), const std::optional<QString> &pvCom2 = std::nullopt,
    const std::optional<QString> &pvCom3 = std::nullopt,
    const std::optional<QString> &pvTitolo = std::nullopt, int16_t piLargForm = 80, bool pbSuona = false,
    int16_t piLatiForm = 600, std::optional<double> pvFontSize = std::nullopt, int16_t piComDefault = 1,
    std::optional<int> pvWidthCom = std::nullopt, bool pbSempreTxt = false);

// A question of three answers whose third leaves everything as it is ("&Annulla"): that one has
// the focus on opening and Esc presses it, as Esc presses the second of two. The button pressed,
// 1 to 3; 0 as for MostraMessaggio.
int16_t MostraDomandaTre(SinkMessaggi &sink, const QString &psLabel, const QString &psCom1,
    const QString &psCom2, const QString &psCom3);

// A trapped error with one "&Ok" button, in the standard error text.
int16_t MostraErrore(SinkMessaggi &sink, const ErroreVb &errore, const QString &psMsgAggPri = {},
    const QString &psMsgAggDop = {}, const std::optional<QString> &pvTitolo = std::nullopt);
int16_t MostraErrore(SinkMessaggi &sink, const QString &pvError, int32_t pverr,
    const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {},
    const std::optional<QString> &pvTitolo = std::nullopt);

// A text in the system's message box with the icon of its style and the program's title.
int16_t AvvisoSistema(SinkMessaggi &sink, const QString &testo, StileAvviso stile = StileAvviso::Avviso);

// The standard error text: psMsgAggPri, "Errore(", the number, "): ", the description and
// psMsgAggDop, joined without separators. From a trapped error the number is the plain one
// (NumeroErrore) and the description is followed by " - " and the source when there is one. A lock
// no longer this program's (errori::BloccoNonTenuto) is its sentence alone, between the two.
QString TestoErrore(const ErroreVb &errore, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});
QString TestoErrore(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});

// True while a message waits for the operator: a further one answers 0 without showing.
bool MessaggioInCorso();

// The program's title, the caption of every message that does not bring its own.
QString TitoloProgramma();

// No notice while a unit of work is open. A one-button notice waits for the operator, and while
// it waits the unit holds the file for writing (or its rows locked on the server), so every other
// user's save waits for one operator's OK. Such a notice is kept by an AvvisiDopoUnita and shown
// after the commit or the rollback. A one-button notice (or a system box) asked for while a
// transaction is open, on a sink that does not keep it, is a fault of the program: with the rule
// on it is handed to `segnala` (and still shown). Questions that the operator must answer before
// the unit can go on ("Tabella numeratore in uso: riprovo?", the documents' and numbers' questions
// of a save) have two or three buttons and are not covered. The rule is on in debug builds, where
// the fault stops the program, and in the tests, which record it as a failure; an empty
// `segnala` turns it off.
void ImpostaControlloAvvisiInUnita(std::function<void(const QString &testo)> segnala);

// Keeps the one-button notices and system boxes of a unit of work and shows them, in order, when
// it is destroyed or Rilascia() is called. Declared before the unit's Transazione, it goes after
// it: the notices come after the commit or the rollback. Inside an outer unit it hands them to
// the outer unit's keeper (the sink it wraps). Questions and input boxes go straight through.
class AvvisiDopoUnita final : public SinkMessaggi
{
public:
    explicit AvvisiDopoUnita(SinkMessaggi &destinazione);
    ~AvvisiDopoUnita() override;
    AvvisiDopoUnita(const AvvisiDopoUnita &) = delete;
    AvvisiDopoUnita &operator=(const AvvisiDopoUnita &) = delete;

    int16_t Mostra(const RichiestaMessaggio &richiesta) override;
    int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) override;
    std::optional<QString> ChiediTesto(
        const QString &domanda, const QString &titolo, const QString &predefinito) override;
    bool TrattieneAvvisi() const override { return true; }

    // Shows what was kept so far and forgets it.
    void Rilascia();
    bool Vuoto() const { return tenuti_.empty(); }
    // How many are kept, and forgetting those kept after the first `quanti`: the notices of a
    // piece of work that is done again from the start, which tells its own.
    size_t Tenuti() const { return tenuti_.size(); }
    void Scarta(size_t quanti)
    {
        if (quanti < tenuti_.size())
            tenuti_.erase(tenuti_.begin() + static_cast<std::ptrdiff_t>(quanti), tenuti_.end());
    }

private:
    struct Tenuto
    {
        RichiestaMessaggio richiesta;
        bool sistema = false;
        StileAvviso stile = StileAvviso::Avviso;
    };
    SinkMessaggi &destinazione_;
    std::vector<Tenuto> tenuti_;
};

// The program's message interface. Each message goes to the sink installed at that moment, else
// to the one the program registered at start-up (the common message window), else to one that
// only writes to the standard error and answers 0, so that a message nobody can see never counts
// as a Yes.
SinkMessaggi &MessaggiProgramma();
void ImpostaSinkPredefinito(SinkMessaggi *sink);

} // namespace pn
