/*
 * Both MsgErr forms turn their error into text and pass it to MsgBoxSistema with its default
 * style; the box goes through the installed sink, or through SinkFinestraMessaggi() when there is
 * none.
 */
#include "common/MsgErr.h"

#include "common/frmMsgCom.h"

namespace pn {

int16_t MsgBoxSistema(const QString &testo, StileAvviso stile)
{
    SinkMessaggi *sink = SinkMessaggiInstallato();
    return AvvisoSistema(sink ? *sink : SinkFinestraMessaggi(), testo, stile);
}

int16_t MsgErr(const ErroreVb &errore, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    return MsgBoxSistema(TestoErrore(errore, psMsgAggPri, psMsgAggDop));
}

int16_t MsgErr(const QString &pvError, int32_t pverr, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    return MsgBoxSistema(TestoErrore(pvError, pverr, psMsgAggPri, psMsgAggDop));
}

} // namespace pn
