#pragma once

#include <QString>
#include <cstdint>

namespace pn {

class DbConn;
class SinkMessaggi;

// The check of the rows the last statement on a connection touched (the count of the "DAO
// database" behind it): true when there were at least `plAttesi`; otherwise `psMsg` goes to the
// common message window with the single button "&Ok" and the answer is false. An expected count
// of 0 always passes. A writer inside a unit of work passes a sink that keeps its notices until
// the unit is over (AvvisiDopoUnita). What the connection manager raises (an unknown key) passes.
bool ControllaRecordAgg(
    DbConn &gestore, const QString &chiave, SinkMessaggi &msg, const QString &psMsg, int32_t plAttesi);

} // namespace pn
