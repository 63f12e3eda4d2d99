#pragma once

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace pn::test {

// The engines a database test runs on.
enum class MotoreProva { Sqlite, Postgres };

std::string NomeMotoreProva(const ::testing::TestParamInfo<MotoreProva> &info);

// The name of a case run on both engines: the engine's, then the case's own.
inline std::string NomeMotoreCaso(MotoreProva motore, const char *caso)
{
    return std::string(motore == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_") + caso;
}

template<typename Caso>
std::string NomeMotoreCaso(const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info)
{
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
}

// The same with the engine last, as the working lines' tests name their cases.
inline std::string NomeCasoPoiMotore(MotoreProva motore, const char *nome)
{
    return std::string(nome) + (motore == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

// The server half of the tests needs a connection text in PN_TEST_ODBC (".ci/run" starts a
// throwaway PostgreSQL and sets it); empty when none is configured.
QString TestoOdbcProva();

// Skips the running test, saying so, when it is to run on the server and none is configured, and
// says whether it did. A fixture calls it from its constructor: a skip there stops the test before
// any SetUp, while a skip raised in SetUp ends only that SetUp, and a derived fixture's SetUp that
// called it would go on to work on a database that was never opened.
bool SaltaSenzaServer(MotoreProva motore);

// How the server reads a backslash in a quoted text for the login of a test's database: as a
// character, its default, or as an escape (standard_conforming_strings off, as some installations
// keep it for old clients), which each connection of the program sets back on for its own session;
// with EscapeNellaSessione also in the session of the test's connection, set off again once the
// program opened it, so that a text reaches the server as typed only when it is bound. A file has
// no such setting.
enum class BarraInversa { Carattere, Escape, EscapeNellaSessione };

// The session of `chiave` reads a backslash in a quoted text as `barra` says of a session (checked):
// for EscapeNellaSessione as an escape; else as the connection was opened.
void ImpostaBarraInversaNellaSessione(DbConn &conn, const QString &chiave, BarraInversa barra);

// A fresh company database for one test, built from the catalogue: on SQLite a copy of a model
// file built once per schema; on the server a new database copied from a model database built
// once per schema, whose login reads a backslash as `barra` says (checked on a connection of its
// own). It is removed when the object goes.
class DatabaseProva
{
public:
    explicit DatabaseProva(MotoreProva motore, BarraInversa barra = BarraInversa::Carattere);
    ~DatabaseProva();
    DatabaseProva(const DatabaseProva &) = delete;
    DatabaseProva &operator=(const DatabaseProva &) = delete;

    // The name that ApriDb takes: a file path, or "ODBC;" and the connection text.
    const QString &nome() const { return nome_; }
    MotoreProva motore() const { return motore_; }

private:
    // The login of the new database on the server reads a backslash as an escape.
    void leggiBarraInversaComeEscape(DbConn &admin, const QString &chiave);

    MotoreProva motore_;
    QString nome_;
    QString nomeServer_; // the database created on the server
    std::unique_ptr<QTemporaryDir> cartella_;
};

// Base of the database tests, parameterised by engine: each test gets a fresh company database
// opened in `conn` under `chiave`. The server half skips, visibly, when no server is configured.
// A company context on a test's own connection and host (none when not given).
inline Contesto ContestoProva(DbConn &conn, const QString &chiave, MenuClient *host = nullptr)
{
    Contesto c;
    c.conn = &conn;
    c.gsConnessione = chiave;
    c.ggMenuClient = host;
    return c;
}

// Runs `lavoro` in a unit of work of its own, committed when it returns.
template<typename F> void InUnitaDiLavoro(DbConn &conn, const QString &chiave, F &&lavoro)
{
    Transazione t(conn, chiave);
    lavoro();
    t.conferma();
}

// A fixture's statement in a unit of work of its own. It sets the stage as whoever holds the entry
// would, so its writes of a working copy need no lock.
inline void EseguiInTransazione(DbConn &conn, const QString &chiave, const QString &sql)
{
    Transazione t(conn, chiave);
    conn.SegnaTenuta(chiave);
    conn.EseguiSql(chiave, sql);
    t.conferma();
}

// The same with the statement's values bound: a text reaches the database as it is, whatever the
// database makes of a quoted one.
inline void EseguiInTransazione(
    DbConn &conn, const QString &chiave, const QString &sql, const QVariantList &valori)
{
    Transazione t(conn, chiave);
    conn.SegnaTenuta(chiave);
    conn.ScriviLegato(chiave, sql, valori);
    t.conferma();
}

// Another user's thread: on a connection of its own, `sql` inside a transaction, which `fine`
// then ends. Returns once the statement has run (the row is written but not yet visible to
// others).
inline std::thread AvviaAltroUtente(
    const QString &nomeDb, const QString &sql, std::function<void(DbConn &, const QString &)> fine)
{
    std::promise<void> pronto;
    std::future<void> scritto = pronto.get_future();
    std::thread t([nomeDb, sql, fine = std::move(fine), pronto = std::move(pronto)]() mutable {
        DbConn c;
        const QString k = c.ApriDb(nomeDb);
        c.IniziaTrans(k);
        c.EseguiSql(k, sql);
        pronto.set_value();
        fine(c, k);
        c.ChiudiTutto();
    });
    scritto.wait();
    return t;
}

// Another user, on a connection of its own and in a thread of its own, runs `sql` inside a
// transaction that it keeps open for `attesa` before committing. The constructor returns once the
// statement has run (the row is written but not yet visible to others); the destructor waits for
// the commit.
class AltroUtente
{
public:
    AltroUtente(const QString &nomeDb, const QString &sql,
        std::chrono::milliseconds attesa = std::chrono::milliseconds(700))
        : thread_(AvviaAltroUtente(nomeDb, sql, [attesa](DbConn &c, const QString &k) {
            std::this_thread::sleep_for(attesa);
            c.ConfermaTrans(k);
        }))
    { }
    ~AltroUtente() { Attendi(); }
    AltroUtente(const AltroUtente &) = delete;
    AltroUtente &operator=(const AltroUtente &) = delete;
    // Waits for the other user's commit.
    void Attendi()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

// Another user, on a connection of its own and in a thread of its own, runs `sql` inside a
// transaction that it holds, with the rows it wrote, until `Annulla` (or the destructor) rolls it
// back: the rows stay held for as long as the test needs, whatever the test's own thread does
// meanwhile. The constructor returns once the statement has run.
class AltroUtenteTiene
{
public:
    AltroUtenteTiene(const QString &nomeDb, const QString &sql)
        : thread_(
            AvviaAltroUtente(nomeDb, sql, [fine = fine_.get_future().share()](DbConn &c, const QString &k) {
                fine.wait();
                c.AnnullaTrans(k);
            }))
    { }
    ~AltroUtenteTiene() { Annulla(); }
    AltroUtenteTiene(const AltroUtenteTiene &) = delete;
    AltroUtenteTiene &operator=(const AltroUtenteTiene &) = delete;
    // Rolls the other user's transaction back and waits until it is over.
    void Annulla()
    {
        if (!thread_.joinable())
            return;
        fine_.set_value();
        thread_.join();
    }

private:
    std::promise<void> fine_; // before the thread, which waits on it
    std::thread thread_;
};

class DbProva : public ::testing::TestWithParam<MotoreProva>
{
protected:
    DbProva() { SaltaSenzaServer(GetParam()); }
    void SetUp() override;
    // How the server's login of the test's database reads a backslash in a quoted text.
    virtual BarraInversa barraInversa() const { return BarraInversa::Carattere; }
    void TearDown() override;

    bool suServer() const { return GetParam() == MotoreProva::Postgres; }
    const QString &nomeDb() const { return db_->nome(); }
    // One statement through the connection in a unit of work of its own, with its errors raised.
    void esegui(const QString &sql) { EseguiInTransazione(conn, chiave, sql); }
    // The single value of a query.
    QVariant valore(const QString &sql);

    DbConn conn;
    QString chiave;
    // The company context on this test's connection, with no host.
    Contesto ctx;

private:
    std::unique_ptr<DatabaseProva> db_;
};

// A fixture of a database test (one that says how the login reads a backslash) on a server whose
// login reads it as an escape, and with EscapeNellaSessione the test's session too; instantiated on
// the server alone (PN_SERVER_DB).
template<class Fixture, BarraInversa Barra = BarraInversa::Escape> class LoginConEscape : public Fixture
{
protected:
    BarraInversa barraInversa() const override { return Barra; }
};

} // namespace pn::test

// The engines of a parameterised database test, with readable names.
#define PN_MOTORI_DB                                                                                         \
    ::testing::Values(::pn::test::MotoreProva::Sqlite, ::pn::test::MotoreProva::Postgres),                   \
        ::pn::test::NomeMotoreProva
// The server alone, for a test of what only a server has.
#define PN_SERVER_DB ::testing::Values(::pn::test::MotoreProva::Postgres), ::pn::test::NomeMotoreProva
