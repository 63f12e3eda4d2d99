#pragma once

#include "platform/util/ErroreVb.h"

#include <QString>
#include <cstdint>

namespace pn {

// The standard error text: psMsgAggPri, "Errore(", the number, "): ", the description and
// psMsgAggDop, joined without separators. From a trapped error the number is the plain one
// (NumeroErrore) and the description is followed by " - " and the source when there is one.
QString TestoErrore(const ErroreVb &errore, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});
QString TestoErrore(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});

// The same text in the system's message box (exclamation icon, one OK button, the program's
// title) instead of the common message window; for the low-level routines. Answers 1.
int16_t MsgErr(const ErroreVb &errore, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});
int16_t MsgErr(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri = {}, const QString &psMsgAggDop = {});

// A text in the system's message box (through the installed message sink in tests). Answers 1.
int16_t MsgBoxSistema(const QString &testo);

// The program's title, the caption of every message that does not bring its own.
QString TitoloProgramma();

} // namespace pn
