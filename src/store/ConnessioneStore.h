#pragma once

#include "platform/db/DbConn.h"

#include <QString>

namespace pn {

// The connection a store routine works on: the one the caller names, or else the company
// connection of the program (`ggDbConn`, `gsConnessione`). Tests and the concurrency checks pass
// their own; the program passes nothing.
struct DbStore
{
    DbConn &conn;
    QString chiave;
};

inline DbStore ConnessioneStore(DbConn *conn = nullptr, const QString &chiave = {})
{
    return DbStore { conn ? *conn : ggDbConn(), chiave.isEmpty() ? gsConnessione : chiave };
}

} // namespace pn
