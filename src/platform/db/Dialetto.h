#pragma once

#include "platform/db/Catalogo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace pn {

enum class Motore {
    Sqlite, // a company file
    Odbc, // a server reached through ODBC (PostgreSQL)
};

// What differs between the engines, in one place. Code above the database layer writes SQL in
// the subset both engines share (LIMIT 1, DELETE FROM T WHERE, COALESCE, CASE WHEN, ||) and asks
// the dialect of its connection for the rest; it never asks which engine it is on.
class Dialetto
{
public:
    virtual ~Dialetto() = default;

    virtual Motore motore() const = 0;

    // --- schema ---------------------------------------------------------------------------------
    // The SQL type of a catalogue column kind. Text compares without regard to case on both, and
    // sorts by its characters' codes, as a file sorts it, whatever the language the server was
    // set up in: a server set up in Italian would otherwise count blanks for nothing and put a
    // padded "10" before "2". Every order, key comparison and index of a text column follows it.
    virtual QString TipoSql(TipoCampo tipo) const = 0;
    // Statements to run once on a new database before its tables are created.
    virtual QStringList PreparazioneSchema() const { return {}; }
    // Settings of each new connection; a failure of one is ignored.
    virtual QStringList DopoApertura() const { return {}; }
    // The setting under which the server reads a quoted text as the typed formatter writes it
    // (FormatSql: its quotes doubled, a backslash a character like any other), whatever the server
    // or the login keep for old clients; empty where the engine always reads it so. Run before
    // any other statement of each connection: one that cannot take it is not used.
    virtual QString TestoLetterale() const { return {}; }
    // The setting that makes the server cancel by itself a statement running longer than
    // `secondi`; empty where there is no server.
    virtual QString TempoMassimoIstruzione(int) const { return {}; }
    // A query of the two ports of the connection's link, this side's then the server's; empty
    // where there is no link.
    virtual QString PorteCollegamento() const { return {}; }
    // A query of the names, in lower case, of the tables of the database.
    virtual QString NomiTabelle() const = 0;

    // --- expressions ----------------------------------------------------------------------------
    // The first row only of a SELECT.
    QString Primo(const QString &select) const { return select + QStringLiteral(" LIMIT 1"); }
    // iif(cond, a, b).
    QString Se(const QString &condizione, const QString &allora, const QString &altrimenti) const;
    // The value of espr, or alternativa when espr is Null.
    QString SeNullo(const QString &espr, const QString &alternativa) const;
    QString Concatena(const QStringList &parti) const;
    // Year, month and day of a date column or expression, as integers.
    virtual QString Anno(const QString &espr) const = 0;
    virtual QString Mese(const QString &espr) const = 0;
    virtual QString Giorno(const QString &espr) const = 0;
    // A text expression in capitals by the 26 unaccented letters only, as a file's UPPER writes
    // it, whatever the server's language: an accented letter stays as it is on both engines (a
    // search brings the accented letters it looks for to their capitals: MaiuscoleRicercaSql).
    virtual QString Maiuscole(const QString &espr) const { return QStringLiteral("UPPER(%1)").arg(espr); }
    // A date column or expression as the operator writes it, "dd/mm/yyyy"; Null when Null.
    virtual QString DataTesto(const QString &espr) const = 0;
    // An "INSERT INTO T (...) VALUES (...)" turned into a statement that adds no row, and raises
    // no error, when the row would give a unique key a second row.
    virtual QString InserisciSenzaDoppioni(const QString &insert) const = 0;
    // A date and time as a literal (the utility object's FormatSql has no such type).
    QString LetteraleDataOra(const QDateTime &valore) const;

    // --- transactions ---------------------------------------------------------------------------
    // True when a failed statement spoils the whole open transaction unless it ran under a
    // savepoint of its own (PostgreSQL); false when the engine undoes the statement alone.
    virtual bool SavepointPerIstruzione() const = 0;
    // The placeholder of a bound value of a column kind. Qt hands the ODBC driver short text
    // untyped and text over 254 characters as "text", which the server puts into no amount or
    // date column and compares with a citext column as plain, case-sensitive text: on the server
    // amounts, dates and date-times are cast in the statement, and so is text that is compared
    // (`confronto`) rather than assigned. On a file the column's affinity and collation do it.
    virtual QString Segnaposto(TipoCampo tipo, bool confronto = false) const = 0;
    // True when the transaction routines send SQL Server's isolation statements around the
    // outermost transaction. No engine here wants them: PostgreSQL accepts "SET TRANSACTION
    // ISOLATION LEVEL" only as the first statement and never under a savepoint (and never reads
    // uncommitted rows anyway); sent there, it aborted the transaction it was meant to set up.
    virtual bool IsolamentoSqlServer() const { return false; }

    // --- sorting and index choice ---------------------------------------------------------------
    // What an ORDER BY item of a column that may hold Null needs after it so that Null sorts
    // before every value ascending and after every value descending, as a file sorts it: empty on
    // a file, the server's NULLS FIRST or NULLS LAST. An index column of the server is declared
    // with the ascending form, so that it serves both directions.
    virtual QString OrdineNulli(bool discendente) const = 0;
    // A condition that usually holds for most rows (a range of years): the file's planner then
    // prefers the index of the list's order to sorting the range; the server plans by its
    // statistics and takes it as it is.
    virtual QString Probabile(const QString &condizione) const { return condizione; }
    // A condition that holds for a handful of rows of a table however large (a protocol number, a
    // document date): the file's planner then reads by the index that serves it, whether its
    // statistics are full, sampled or none; the server plans by its statistics and takes it as it
    // is.
    virtual QString Rara(const QString &condizione) const { return condizione; }
    // True when summing a few rows by a column costs less grouped first (a sum for each value, then
    // those few sums) than tested row by row: the server groups by hashing; a file sorts the rows
    // to group them, which costs it more than the tests it saves.
    virtual bool SommaPerGruppi() const { return false; }
    // A text column as a key of GROUP BY that parts its rows as the column's own comparison does
    // (without regard to case), at the least cost: on a file the column itself, whose index gives
    // the groups in order; on the server its lower case compared byte by byte, since the case-blind
    // type lowers both sides at every comparison of a sort.
    virtual QString ChiaveGruppo(const QString &colonna) const { return colonna; }
};

std::unique_ptr<Dialetto> CreaDialetto(Motore motore);

} // namespace pn
