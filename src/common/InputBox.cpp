/*
 * Puts the question to the installed message sink, or to the one SinkFinestraMessaggi() gives when
 * none is installed, and returns its answer unchanged.
 */
#include "common/InputBox.h"

#include "common/frmMsgCom.h"
#include "contesto/Messaggi.h"

namespace pn {

std::optional<QString> InputBox(
    const QString &domanda, const QString &predefinito, const std::optional<QString> &titolo)
{
    SinkMessaggi *sink = SinkMessaggiInstallato();
    return (sink ? *sink : SinkFinestraMessaggi())
        .ChiediTesto(domanda, titolo.value_or(TitoloProgramma()), predefinito);
}

} // namespace pn
