#pragma once

#include "contesto/SinkMessaggi.h"
#include "platform/util/ErroreVb.h"

#include <QString>
#include <cstdint>
#include <optional>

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
// (NumeroErrore) and the description is followed by " - " and the source when there is one.
QString TestoErrore(const ErroreVb &errore, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});
QString TestoErrore(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});

// True while a message waits for the operator: a further one answers 0 without showing.
bool MessaggioInCorso();

// The program's title, the caption of every message that does not bring its own.
QString TitoloProgramma();

// The program's message interface. Each message goes to the sink installed at that moment, else
// to the one the program registered at start-up (the common message window), else to one that
// only writes to the standard error and answers 0, so that a message nobody can see never counts
// as a Yes.
SinkMessaggi &MessaggiProgramma();
void ImpostaSinkPredefinito(SinkMessaggi *sink);

} // namespace pn
