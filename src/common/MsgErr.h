#pragma once

#include "contesto/Messaggi.h"

#include <QString>
#include <cstdint>

namespace pn {

// The standard error text (TestoErrore) in the system's message box (exclamation icon, one OK
// button, the program's title) instead of the common message window. Answers 1.
int16_t MsgErr(const ErroreVb &errore, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});
int16_t MsgErr(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});

// A text in the system's message box, with the icon of its style. Answers 1.
int16_t MsgBoxSistema(const QString &testo, StileAvviso stile = StileAvviso::Avviso);

} // namespace pn
