#pragma once

#include <QString>

namespace pn {

class DbConn;

// A unit of work that is undone whole whenever any part of it fails, so that no part needs to be
// undone alone: while one lives on the calling thread, every unit of work begun inside a
// transaction open on its connection (Transazione) joins the open one instead of taking a savepoint,
// and the lock module's insert takes no statement savepoint either. Such a joined unit left
// unconfirmed keeps the outermost one from committing (Transazione), so a part that fails can
// never be committed without the rest. For callers whose every failure path rolls back: a
// savepoint there only costs round trips.
class UnitaIndivisa
{
public:
    UnitaIndivisa(DbConn &conn, QString chiave);
    ~UnitaIndivisa();
    UnitaIndivisa(const UnitaIndivisa &) = delete;
    UnitaIndivisa &operator=(const UnitaIndivisa &) = delete;

private:
    DbConn &conn_;
    QString chiave_;
};

// Whether an UnitaIndivisa on that connection lives on the calling thread.
bool UnitaIndivisaAperta(const DbConn &conn, const QString &chiave);

} // namespace pn
