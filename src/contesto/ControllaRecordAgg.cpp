/*
 * Compares the rows touched by the connection's last statement with the expected minimum, so call
 * it before another statement replaces that count.
 */
#include "contesto/ControllaRecordAgg.h"

#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"

namespace pn {

bool ControllaRecordAgg(
    DbConn &gestore, const QString &chiave, SinkMessaggi &msg, const QString &psMsg, int32_t plAttesi)
{
    if (gestore.DatabaseDao(chiave).RecordsAffected() >= plAttesi)
        return true;
    MostraMessaggio(msg, psMsg, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false,
        600, std::nullopt, 1);
    return false;
}

} // namespace pn
