#pragma once

#include "platform/db/Dialetto.h"
#include "platform/util/ErroreVb.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QString>

class QSqlQuery;
class QSqlDatabase;

namespace pn {

// Further numbers of the database layer, as the suite numbers them.
namespace errori {
inline constexpr int32_t ErroreDatabase = 3000; // any failure not told apart below
inline constexpr int32_t SenzaNuovoOModifica = 3020; // update without a new or edited record
inline constexpr int32_t NessunRecordCorrente = 3021;
inline constexpr int32_t FileNonTrovato = 3024;
inline constexpr int32_t DiscoPieno = 3026;
inline constexpr int32_t SolaLettura = 3027;
inline constexpr int32_t SenzaTransazione = 3034; // commit without a transaction
inline constexpr int32_t VersioneDatabase = 3041; // a schema version this program cannot use
inline constexpr int32_t ErroreDisco = 3043; // the disk or the network failed under the file
inline constexpr int32_t NonDatabaseAzienda = 3049; // not a (sound) database of this program
inline constexpr int32_t FileNonApribile = 3051;
inline constexpr int32_t ConnessioneOdbcFallita = 3151;
inline constexpr int32_t CampoNonAggiornabile = 3164;
inline constexpr int32_t RecordEliminato = 3167;
inline constexpr int32_t DatiCambiati = 3197;
inline constexpr int32_t TempoScaduto = 3234; // the server did not answer within the time-out
inline constexpr int32_t TabellaInUso = 3260; // record or table in use (locked) by another user
inline constexpr int32_t ElementoNonTrovato = 3265;
inline constexpr int32_t OperazioneNonValida = 3219;
inline constexpr int32_t RequisitoMancante = 3400; // a condition a write was made under no longer holds
// The entry's lock this program held is gone or another program's: nothing was written. Told as
// its sentence alone, a refusal of the program's own rather than a failure.
inline constexpr int32_t BloccoNonTenuto = 3401;
} // namespace errori

// The one mapping from engine errors to the numbers the program compares:
//   duplicate key                     3022 on a file, 3146 through ODBC (SQLSTATE 23505; the
//                                     generic 23000 only when the engine's words say
//                                     "duplicate key": other integrity refusals are no duplicate)
//   record or table in use            3260 (SQLite busy or locked; PostgreSQL lock not available,
//                                     serialization failure or deadlock)
//   refused login                     3059
//   unreadable or not-a-database file 3343
//   connection failed or lost         3151
//   statement cancelled by time-out   3234
//   disk full                         3026
//   read-only file                    3027
//   disk or I/O failure               3043
//   file that cannot be opened        3051
//   anything else                     3000
// `sqlstate` is the ODBC SQLSTATE when known (empty on SQLite); `istruzione` goes into the
// description so that the error names what failed. Where the operator can act on the cause the
// description begins with an Italian sentence that says so; the engine's own words follow it in
// brackets, except after data in use (3260), whose sentence says it all.
ErroreVb ErroreDb(Motore motore, const QSqlError &errore, const QString &sqlstate, const QString &istruzione);

// The engine's own words for an error, with the SQLSTATE in brackets when known.
QString TestoDelMotore(const QSqlError &errore, const QString &sqlstate);

// True when the error is a duplicate key, on either engine.
bool EChiaveDuplicata(const ErroreVb &errore);

// Where the commit of a unit of work failed (the source of its error).
inline const char *const FonteConferma = "ConfermaTransazione";

// True when the server link broke while the commit was on its way: whether the unit of work was
// saved is known only by reading again what it wrote, once the link is back.
bool EsitoConfermaIncerto(const ErroreVb &errore);

// True when the server link was lost, or cut for a server that did not answer.
bool ECollegamentoPerso(const ErroreVb &errore);
// Whether the driver described every column of a reading by its name: a link cut under the
// reading leaves them nameless, and no value may then be taken by its column.
bool ColonneDescritte(const QSqlRecord &record);
// The driver's error for a reading whose columns came without names: a lost link.
QSqlError ErroreColonneSenzaNome();
// True when another user holds the rows or the table the statement needed (3260).
bool EInUso(const ErroreVb &errore);
// True when the row a write counted on is gone or was changed by another user meanwhile (3021,
// 3167, 3197): read it again.
bool ERigaCambiata(const ErroreVb &errore);

// The SQLSTATE of the last failure of an ODBC statement, read from its statement handle; empty
// when the query is not an ODBC one or nothing is recorded. Call it right after the failure.
QString SqlStateOdbc(const QSqlQuery &query);
// The same for a failure of the connection itself (begin, commit, rollback).
QString SqlStateOdbc(const QSqlDatabase &database);

// An Italian sentence followed by the engine's own words in brackets.
QString FraseConDettaglio(const QString &frase, const QString &dettaglio);

} // namespace pn
