/*
 * Runs the work and turns an ErroreVb, caught first so that its own message overload shows it, or
 * a standard exception into a message and false.
 */
#include "common/ProteggiEvento.h"

#include "common/frmMsgCom.h"
#include "platform/util/ErroreVb.h"

#include <exception>

namespace pn {

bool ProteggiEvento(const std::function<void()> &lavoro, const QString &psMsgAggPri)
{
    try {
        lavoro();
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e, psMsgAggPri);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(QString::fromLocal8Bit(e.what()), 0, psMsgAggPri);
    }
    return false;
}

} // namespace pn
