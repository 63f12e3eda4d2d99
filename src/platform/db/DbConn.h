#pragma once

#include <functional>

#include "platform/db/Dialetto.h"
#include "platform/util/ErroreVb.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace pn {

// Options of EseguiSql and ApriRecDat.
namespace opzionidb {
// A recordset that only adds rows: it reads none of its selection and keeps no row it wrote
// but the last one, so that writing a long run of rows through it needs no more memory than one.
inline constexpr int32_t SoloAggiunte = 8;
inline constexpr int32_t PassThrough = 64; // the text goes to the server unchanged (it always does here)
// ApriRecDat: a read-only selection read as it goes, forward only: its statement stays open and
// only the current row is held, so a whole period needs no more memory than one row. It cannot
// count its rows nor go back.
inline constexpr int32_t SoloAvanti = 256;
// ApriDb: the file is the new, empty database that is about to be created in it. Without it an
// empty file is refused: it is no database of this program.
inline constexpr int16_t NuovoDatabase = 0x4000;
} // namespace opzionidb

namespace recdat {
struct Struttura;
} // namespace recdat

// True when a database name goes to ODBC: it begins with "ODBC;" (any case), ends with ".dsn"
// (any case) or contains no "." (a data-source name). Anything else is a database file.
bool ConnessioneOdbc(const QString &nome);
bool ConnessioneFile(const QString &nome);

// What the routines ask of the "DAO database" behind a connection: the rows touched by the last
// statement and the table definitions. It lives inside its connection and shares its physical
// link, so counts and transactions agree.
class DbDao
{
public:
    int32_t RecordsAffected() const { return righeToccate_; }
    bool EsisteTabella(const QString &tabella) const;
    // Names compare without regard to case. Never raises: a missing table answers false.
    bool EsisteCampo(const QString &tabella, const QString &campo) const;
    // The columns of a table as the database has them, in their order; empty when missing.
    QStringList Campi(const QString &tabella) const;
    // Drops the definitions read so far, the statements prepared on them and the recordsets'
    // column layouts: after the schema changed they would be stale.
    void DimenticaDefinizioni();

    // The column layout the recordset manager built for a statement text, kept while the
    // definitions hold; for the database layer only.
    std::shared_ptr<const recdat::Struttura> Struttura(const QString &sql) const;
    void RicordaStruttura(const QString &sql, std::shared_ptr<const recdat::Struttura> struttura) const;

private:
    friend class DbConn;
    class DbConn *conn_ = nullptr;
    QString chiave_;
    int32_t righeToccate_ = 0;
    mutable QHash<QString, QStringList> campi_; // by table name in lower case, and as callers spell it
    mutable QHash<QString, std::shared_ptr<const recdat::Struttura>> strutture_; // by statement text
};

class Lettura;

// The readings open on one link of a connection, so that the connection can finish them before
// the link goes; for DbConn and Lettura only.
struct LettureAperte
{
    std::vector<Lettura *> letture;
    // Set when the link went under them: what a reading still held raises from then on.
    std::optional<ErroreVb> chiusa;
};

// The rows of a query read through DbConn::Leggi. The statement is finished when the object
// goes: an open read would keep a file's snapshot, and the statement is prepared for the next
// caller of the same text. A connection closed, or connected again after its link was lost,
// finishes every reading still open on it first (the server's driver cannot end a link under a
// statement still fetching); such a reading then raises instead of reading.
class Lettura
{
public:
    Lettura() = default;
    Lettura(Lettura &&altra) noexcept;
    Lettura &operator=(Lettura &&altra) noexcept;
    Lettura(const Lettura &) = delete;
    Lettura &operator=(const Lettura &) = delete;
    ~Lettura();

    // The next row; false at the end of the rows. A row the database fails to give (a value an
    // expression cannot take, a link lost while fetching) raises: a read cut short is never
    // taken for its end.
    bool next()
    {
        aperta();
        if (q_->next())
            return true;
        if (q_->lastError().isValid() && errore_)
            throw errore_(*q_);
        return false;
    }
    // Why the last next() answered false: none at the end of the rows.
    QSqlError lastError() const
    {
        aperta();
        return q_->lastError();
    }
    QVariant value(int i) const
    {
        aperta();
        return q_->value(i);
    }
    bool isNull(int i) const
    {
        aperta();
        return q_->isNull(i);
    }
    QSqlRecord record() const
    {
        aperta();
        return q_->record();
    }

private:
    friend class DbConn;
    using ErroreLettura = std::function<ErroreVb(const QSqlQuery &q)>;
    Lettura(std::shared_ptr<QSqlQuery> q, std::shared_ptr<LettureAperte> aperte, ErroreLettura errore);
    void aperta() const
    {
        if (aperte_ && aperte_->chiusa)
            throw *aperte_->chiusa;
    }
    // Finishes the statement and lets it go, for a link about to end.
    void termina();
    void lascia();
    std::shared_ptr<QSqlQuery> q_;
    std::shared_ptr<LettureAperte> aperte_;
    ErroreLettura errore_;
};

// The connection manager. A connection is named by the key that ApriDb returns; the same
// database opened twice through one manager shares one physical connection and one key.
// Errors are raised as ErroreVb with the numbers of ErroriDb.h.
class DbConn
{
public:
    DbConn();
    ~DbConn();
    DbConn(const DbConn &) = delete;
    DbConn &operator=(const DbConn &) = delete;

    // Stored settings used by the next ApriDb: "DbAccPWD" (password of a database file; SQLite
    // files have none, so it is kept and ignored), "DbSqlPubUID" and "DbSqlPubPWD" (the server
    // login). Names compare without regard to case; the type (12, a variant) is accepted as given.
    void ScriviImpostazione(const QString &nome, int16_t tipo, const QVariant &valore);
    // A stored setting, or "<key>:DbTipoSql": True when that connection reaches a server.
    QVariant LeggiImpostazione(const QString &nome, int16_t tipo = 12) const;

    // Opens a database: a file path opens an SQLite company file (it must exist); "ODBC;…", a
    // data-source name or a ".dsn" file opens ODBC. `connetti`, when not blank, is added to the
    // ODBC connection text. Raises 3024 (missing file), 3343 (not a database), 3049 (an empty
    // file), 3027 (a file or folder the program cannot write), 3059 (login refused), 3151 (no
    // server). A file that does not hold the schema-version table is opened without a byte of it
    // written (its journal is left as it is).
    //
    // A server connection works within a time-out (TempoMassimoServer): the login, and every
    // statement, which the server cancels by itself (3234) and which, when the server does not
    // answer at all, ends as a lost connection. A lost connection (3151, or 3234 when the server
    // stopped answering) fails the statement with an Italian sentence that says so, and every
    // further statement of the transaction it broke with the same; the next statement outside a
    // transaction connects again.
    QString ApriDb(const QString &nome, int16_t opzioni = 0, bool esclusivo = false, bool solaLettura = false,
        const QString &connetti = {});
    // The time-out of a server connection in seconds, from PN_DB_TEMPO_MASSIMO (default 60; 0:
    // none), read when a connection is opened.
    static int TempoMassimoServer();
    // Lifts the time-out of a server connection while `senza` holds (the server's own and the
    // watchdog's): for the schema upgrade, whose index builds on a large database may take minutes.
    // Never raises.
    void SenzaTempoMassimo(const QString &chiave, bool senza);
    // Brings the planner's statistics of a company file up to date (SQLite's "PRAGMA optimize",
    // each index sampled within a bound), so that the planner sees the data it runs on; nothing
    // on a server, whose own maintenance keeps them, nor on a file the program cannot write.
    // Never raises: the statistics only speed the reads up.
    void AggiornaStatistiche(const QString &chiave);
    void ChiudiDb(const QString &chiave);
    void ChiudiTutto();
    bool Aperta(const QString &chiave) const;

    // Whether a write with no transaction open is refused (error 3219), so that every write of
    // the program is seen to run inside a unit of work. A manager follows the process's default
    // (on in debug builds and in the tests) until it is given its own.
    static void RichiediUnitaDiLavoroPredefinito(bool richiesta);
    void RichiediUnitaDiLavoro(bool richiesta) { unitaRichiesta_ = richiesta; }
    bool UnitaDiLavoroRichiesta() const;
    // Whether a write of an entry's working copy (its lines, VAT rows, staged payments) is refused
    // (3219) in a unit of work that has not found the entry's lock this program's (SegnaTenuta), so
    // that every path that writes one is seen to check who holds it. Same defaults as above.
    static void RichiediTenutaPredefinito(bool richiesta);
    void RichiediTenuta(bool richiesta) { tenutaRichiesta_ = richiesta; }
    // The open unit of work has found an entry's lock this program's (ComLock::Detiene).
    void SegnaTenuta(const QString &chiave);

    // Runs an action statement; its row count goes to DatabaseDao(chiave).RecordsAffected().
    void EseguiSql(const QString &chiave, const QString &sql, int32_t opzioni = 0);
    DbDao &DatabaseDao(const QString &chiave);

    // --- for the recordset manager, the transaction routines and the schema -------------------
    const Dialetto &dialetto(const QString &chiave) const;
    Motore motore(const QString &chiave) const;
    QSqlDatabase database(const QString &chiave) const;
    // Runs a write and returns the rows it touched. A failure is raised; inside a transaction on
    // the server it also spoils the transaction, which the caller then rolls back. A write marked
    // `ritentabile` (one whose duplicate key the caller answers by trying again inside the same
    // transaction) runs there under a savepoint of its own, so that the transaction survives it.
    int32_t Scrivi(const QString &chiave, const QString &sql, bool ritentabile = false);
    // The same for a statement with "?" placeholders (Dialetto::Segnaposto) and their values,
    // prepared once per text and kept with the connection for the next call of the same text.
    int32_t ScriviLegato(
        const QString &chiave, const QString &sql, const QVariantList &valori, bool ritentabile = false);
    // The same for a write that returns rows (an INSERT … RETURNING): its rows, read whole before
    // the statement is finished, each as its values in the order of the RETURNING list; how many
    // rows it gave also goes to RecordsAffected. A row the write did not add (a duplicate passed
    // over) gives none.
    QList<QVariantList> ScriviRestituendo(
        const QString &chiave, const QString &sql, const QVariantList &valori);
    // Every write inside a transaction under a savepoint of its own where the engine needs one,
    // marked or not: the way of measuring what the savepoints cost, for the benchmarks only.
    void ImpostaSavepointSempre(bool sempre) { savepointSempre_ = sempre; }
    // Runs a query forward-only; raises on failure. For a text used once.
    QSqlQuery Interroga(const QString &chiave, const QString &sql);
    // Runs a query with "?" placeholders and their values forward-only, prepared once per text
    // and kept with the connection; raises on failure. For a text used again and again.
    // `conserva` false runs a text used once without keeping its statement. Decimal columns come
    // back as exact text where the engine keeps them so (the server), never through a double.
    // Every statement text and bound text goes through TestoPerDatabase, and a bound amount
    // (Valuta) is checked against the amounts' range and bound as its exact decimal text.
    Lettura Leggi(
        const QString &chiave, const QString &sql, const QVariantList &valori = {}, bool conserva = true);

    // Transactions nest: the first begin opens the transaction, each further one a savepoint;
    // an inner commit releases its savepoint, an outer rollback undoes everything. A rollback
    // with nothing open does nothing; a commit with nothing open raises 3034. A rollback never
    // hides the error that led to it: after a failed commit (which on a file has already rolled
    // back) or a lost connection it ends the transaction without a word.
    void IniziaTrans(const QString &chiave);
    void ConfermaTrans(const QString &chiave);
    void AnnullaTrans(const QString &chiave);
    int Profondita(const QString &chiave) const;
    // True while a connection of a manager made on the calling thread has a transaction open.
    static bool TransazioneAperta();
    // A unit of work that joined the open one without a savepoint of its own was left unfinished:
    // what it wrote can only go with the whole. Until a savepoint taken before it is rolled back,
    // the outermost commit rolls back and raises 3034 instead of committing.
    void SegnaIncompleta(const QString &chiave);

    // One operation of the operator (an editor's close): a server link lost inside it is not
    // connected again until the operation is over, so that every further statement of it fails
    // as the first did and no step goes on, on a new link, after one that was lost. Nested
    // operations count as one.
    class Operazione
    {
    public:
        explicit Operazione(DbConn &conn);
        ~Operazione();
        Operazione(const Operazione &) = delete;
        Operazione &operator=(const Operazione &) = delete;

    private:
        DbConn &conn_;
    };
    // Lets the next statement connect again inside the operation: for the one read that tells
    // whether a commit whose answer was lost went through.
    void ConsentiRicollegamento() { persaNellOperazione_ = false; }
    // How many times a server link of this manager was found lost: a statement that lost it, or a
    // connection again that failed. Compared across a step, it tells a failure that met a server
    // gone from one of the step's own.
    uint64_t CollegamentiPersi() const { return collegamentiPersi_; }

    // A save of the operator (a row, a line, a delete), from its first check to its commit: a read
    // whose link is lost inside it says that the save did not go. A read lost outside every save,
    // every operation and every transaction (a list refreshed after an entry was posted) says only
    // that the data were not read, so that nothing saved before it is taken for lost and recorded
    // again. Nested saves count as one.
    class Salvataggio
    {
    public:
        explicit Salvataggio(DbConn &conn);
        ~Salvataggio();
        Salvataggio(const Salvataggio &) = delete;
        Salvataggio &operator=(const Salvataggio &) = delete;

    private:
        DbConn &conn_;
    };

private:
    int operazioni_ = 0;
    int salvataggi_ = 0;
    bool persaNellOperazione_ = false;
    uint64_t collegamentiPersi_ = 0;

    friend class DbDao;
    struct Connessione;
    Connessione &conn(const QString &chiave) const;
    void eseguiSemplice(Connessione &c, const QString &sql);
    // Sets the savepoints of the levels opened since the last statement, before the next one.
    void posaSavepoint(Connessione &c);
    // The error of a failed call, with a lost connection marked and told as such.
    ErroreVb errore(
        Connessione &c, const QSqlError &e, const QString &stato, const QString &sql, bool conferma = false);
    ErroreVb errore(Connessione &c, const QSqlQuery &q, const QString &sql);
    // A reading whose columns the driver could not describe (the link broke under it) would
    // give its values under no name: raised as the lost link it is, with nothing kept of it.
    void verificaColonne(Connessione &c, const QSqlQuery &q, const QString &sql);
    Lettura::ErroreLettura erroreLettura(Connessione &c, const QString &sql);
    // Runs one call to the server under the watchdog.
    bool alServer(Connessione &c, const std::function<bool()> &chiamata);
    // Connects again a lost connection outside a transaction; inside one, raises the loss again.
    void pronta(Connessione &c);
    void impostaServer(Connessione &c);
    void controllaUnita(const Connessione &c, const QString &sql) const;
    int32_t eseguiScrittura(Connessione &c, const QString &sql, QSqlQuery &q, bool ritentabile,
        const std::function<bool()> &esegui);
    // The statement kept for a text (mended here when it needs it), prepared on first use.
    std::shared_ptr<QSqlQuery> preparata(Connessione &c, const QString &testo);
    // A write's kept statement with its values bound, once the link and the unit of work allow it.
    std::shared_ptr<QSqlQuery> scritturaLegata(
        Connessione &c, const QString &testo, const QVariantList &valori);
    // Finishes the readings still open on the link of a connection that is about to end; they
    // raise `perche` from then on.
    static void chiudiLetture(Connessione &c, ErroreVb perche);
    void dimenticaPreparate(const QString &chiave);
    void apriSqlite(Connessione &c, bool nuovo);
    void apriOdbc(Connessione &c, const QString &connetti);

    std::map<QString, std::unique_ptr<Connessione>> connessioni_; // by key in lower case
    mutable Connessione *ultima_ = nullptr; // the one found last
    QHash<QString, QVariant> impostazioni_; // by name in lower case
    int contatore_ = 0;
    std::optional<bool> unitaRichiesta_;
    std::optional<bool> tenutaRichiesta_;
    bool savepointSempre_ = false;
};

// The process-wide connection manager, created on first use. The key of the company connection
// is the context's (contesto/Contesto.h).
DbConn &ggDbConn();

} // namespace pn
