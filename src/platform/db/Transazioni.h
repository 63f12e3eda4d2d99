#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

class DbConn;

// The three transaction routines: the only place where a transaction begins or ends. Arguments
// as the callers pass them: level (handed on, unused), a flag, a connection manager (none: the
// shared `ggDbConn`), a flag that once chose the shared manager over the given one (ignored: the
// given manager is always used) and a connection key (empty: `gsConnessione`). They nest: an inner commit
// releases its savepoint and an outer rollback undoes everything. On a server connection the isolation
// statements follow the outermost begin and end only: sent inside an open transaction they would fail and, on
// PostgreSQL, spoil it. An outermost begin that finds the database in use waits as a `Transazione` does. A
// failure of the begin, commit or rollback is raised.
void IniziaTransazione(int16_t livello = 0, bool flag = true, DbConn *gestore = nullptr,
    bool condiviso = true, const QString &chiave = {});
void ConfermaTransazione(int16_t livello = 0, bool flag = true, DbConn *gestore = nullptr,
    bool condiviso = true, const QString &chiave = {});
void AnnullaTransazione(int16_t livello = 0, bool flag = true, DbConn *gestore = nullptr,
    bool condiviso = true, const QString &chiave = {});

// How a unit of work opened inside another one stands: with a savepoint of its own, so that it
// can be undone alone and the outer one go on, or joined to the outer one, for a unit whose
// failure always fails the outer one too (a savepoint there only costs two statements).
enum class Annidata { Savepoint, Unita };

// A unit of work for new code: begins on construction, commits on `conferma()`, rolls back when
// destroyed unconfirmed (a rollback failure there is swallowed: destructors do not throw). A
// joined unit left unconfirmed cannot undo its own writes: the outer unit then refuses to commit.
// An outermost unit that finds the database in use by another user's (3260: the file held for
// writing longer than a statement waits) begins again after AttesaInUso's pauses, so that a busy
// file holds an operator's action up instead of failing it; past the last pause 3260 is raised.
class Transazione
{
public:
    explicit Transazione(DbConn &conn, QString chiave, Annidata annidata = Annidata::Savepoint);
    ~Transazione();
    Transazione(const Transazione &) = delete;
    Transazione &operator=(const Transazione &) = delete;
    void conferma();

private:
    DbConn &conn_;
    QString chiave_;
    bool aperta_ = true;
    bool unita_ = false; // joined to the open unit, no savepoint of its own
};

// A unit of work that found the database in use by another user (3260: a file held for writing
// longer than the wait of a statement, a row locked on the server) is tried again as a whole,
// after a pause that grows from 50 ms to 1 s, with some chance in it so that users who waited
// together do not collide again. `tentativo` counts the pauses already made, from 0: false,
// without pausing, once the limit is reached (about 15 s of pauses on top of the statements'
// own waits), when the caller gives up and tells the operator.
bool AttesaInUso(int tentativo);

// Runs `unita` and runs it again, after AttesaInUso's pause, while it fails with 3260 anywhere,
// also past its begin (a row held on the server); the unit must leave nothing behind when it
// fails (a Transazione inside it does that). The units begun inside it leave the waiting to it.
// The last failure, or any other, is raised.
void RipetiSeInUso(const std::function<void()> &unita);

// "column is Null ? alternative : (third, or the column)" as an SQL expression both engines read.
QString EsprNull(const QString &campo, const QString &alternativa, const QString &terza = {});

// True when the table of the connection (empty key: `gsConnessione`) has the column. Never raises.
bool EsisteCampo(const QString &tabella, const QString &campo, const QString &chiave = {});

} // namespace pn
