#include "platform/db/ErroriDb.h"

#include "platform/util/Utilita.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

namespace pn {

namespace {

int32_t numeroSqlite(const QString &nativo)
{
    bool ok = false;
    const int codice = nativo.toInt(&ok);
    if (!ok)
        return errori::ErroreDatabase;
    switch (codice) {
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
        return errori::ChiaveDuplicata;
    default:
        break;
    }
    switch (codice & 0xFF) { // the primary result code of an extended one
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return errori::TabellaInUso;
    case 8: // SQLITE_READONLY
        return errori::SolaLettura;
    case 10: // SQLITE_IOERR
        return errori::ErroreDisco;
    case 13: // SQLITE_FULL
        return errori::DiscoPieno;
    case 14: // SQLITE_CANTOPEN
        return errori::FileNonApribile;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return errori::DatabaseIlleggibile;
    default:
        return errori::ErroreDatabase;
    }
}

int32_t numeroOdbc(const QString &sqlstate, const QSqlError &errore)
{
    const QString testo = errore.databaseText() + u' ' + errore.driverText();
    const bool doppia = testo.contains(u"duplicate key", Qt::CaseInsensitive);
    // Only a unique key refused is a number taken: 23000 is any integrity refusal (a Null in a
    // required column, a missing reference), a duplicate only when the engine's words say so.
    if (sqlstate == u"23505" || (sqlstate == u"23000" && doppia))
        return errori::ChiaveDuplicataOdbc;
    if (sqlstate == u"40001" || sqlstate == u"40P01" || sqlstate == u"55P03")
        return errori::TabellaInUso;
    if (sqlstate == u"28000" || sqlstate == u"28P01")
        return errori::LoginRifiutato;
    if (sqlstate == u"57014") // cancelled: the server's statement time-out
        return errori::TempoScaduto;
    // 08…: the link failed or is gone; 57P01-57P03: the server shut down, crashed or is starting.
    if (sqlstate.startsWith(u"08") || sqlstate == u"57P01" || sqlstate == u"57P02" || sqlstate == u"57P03")
        return errori::ConnessioneOdbcFallita;
    // A link that broke while a statement was being prepared, or found broken when its parameters
    // were bound, comes with the driver's general state.
    const bool generale = sqlstate.isEmpty() || sqlstate == u"S1000" || sqlstate == u"HY000";
    if (generale
        && (testo.contains(u"server closed the connection", Qt::CaseInsensitive)
            || testo.contains(u"connection has been lost", Qt::CaseInsensitive)))
        return errori::ConnessioneOdbcFallita;
    if (!sqlstate.isEmpty())
        return errori::ErroreDatabase;
    // No SQLSTATE (a failed open): tell a refused login from the server's own words, which come in
    // the language the server was set up in, English or Italian ("il ruolo … non esiste").
    if (testo.contains(u"authentication", Qt::CaseInsensitive)
        || testo.contains(u"autenticazione", Qt::CaseInsensitive)
        || testo.contains(u"password", Qt::CaseInsensitive)
        || (testo.contains(u"role", Qt::CaseInsensitive) && testo.contains(u"does not exist"))
        || (testo.contains(u"ruolo", Qt::CaseInsensitive) && testo.contains(u"non esiste")))
        return errori::LoginRifiutato;
    if (doppia)
        return errori::ChiaveDuplicataOdbc;
    // What the driver says when it reports a lost link without a state ("server closed the
    // connection" is told above, with or without one).
    if (testo.contains(u"connection has been lost", Qt::CaseInsensitive)
        || testo.contains(u"connection lost", Qt::CaseInsensitive))
        return errori::ConnessioneOdbcFallita;
    if (errore.type() == QSqlError::ConnectionError)
        return errori::ConnessioneOdbcFallita;
    return errori::ErroreDatabase;
}

// What the operator is told about the errors that the operator, or an administrator, can act on.
QString FraseErrore(int32_t numero)
{
    switch (numero) {
    case errori::DiscoPieno:
        return QStringLiteral(
            "Spazio su disco esaurito: l'operazione non è stata salvata. Liberare spazio sul "
            "disco del database e riprovare.");
    case errori::SolaLettura:
        return QStringLiteral(
            "Il database è in sola lettura: l'operazione non è stata salvata. Controllare i "
            "permessi del file del database e della sua cartella.");
    case errori::ErroreDisco:
        return QStringLiteral(
            "Errore di lettura o scrittura sul disco del database: l'operazione non è stata "
            "salvata.");
    case errori::FileNonApribile:
        return QStringLiteral("Impossibile aprire il file del database: controllare che esista e che il "
                              "programma possa leggerlo e scriverlo, insieme alla sua cartella.");
    case errori::TempoScaduto:
        return QStringLiteral("Il server del database non ha risposto entro il tempo massimo: l'operazione è "
                              "stata annullata e nulla è stato salvato.");
    case errori::ConnessioneOdbcFallita:
        return QStringLiteral("Impossibile comunicare con il server del database.");
    case errori::TabellaInUso:
        return QStringLiteral("Dati in uso da un altro utente: riprovare tra qualche istante.");
    default:
        return {};
    }
}

} // namespace

QString FraseConDettaglio(const QString &frase, const QString &dettaglio)
{
    // The engine's words on one line: the driver's come in several.
    const QString riga = dettaglio.simplified();
    return riga.isEmpty() ? frase : frase + QStringLiteral(" (") + riga + u')';
}

QString TestoDelMotore(const QSqlError &errore, const QString &sqlstate)
{
    QString testo = errore.databaseText().trimmed();
    if (testo.isEmpty())
        testo = errore.driverText().trimmed();
    if (!sqlstate.isEmpty())
        testo += QStringLiteral(" [%1]").arg(sqlstate);
    return testo;
}

ErroreVb ErroreDb(Motore motore, const QSqlError &errore, const QString &sqlstate, const QString &istruzione)
{
    const int32_t numero
        = motore == Motore::Sqlite ? numeroSqlite(errore.nativeErrorCode()) : numeroOdbc(sqlstate, errore);
    const QString testo = TestoDelMotore(errore, sqlstate);
    const QString frase = FraseErrore(numero);
    // Data in use says all there is to say in Italian: the engine's words ("database is locked",
    // "lock timeout") would only put English before an accountant.
    if (numero == errori::TabellaInUso)
        return ErroreVb(numero, frase, istruzione);
    return ErroreVb(numero, frase.isEmpty() ? testo : FraseConDettaglio(frase, testo), istruzione);
}

namespace {

// The SQLSTATE of the first diagnostic record of an ODBC handle held in a driver's variant.
QString StatoDiagnostica(SQLSMALLINT tipo, const QVariant &h)
{
    if (!h.isValid() || h.metaType() != QMetaType::fromType<SQLHANDLE>())
        return {};
    SQLHANDLE handle = *static_cast<const SQLHANDLE *>(h.constData());
    if (!handle)
        return {};
    SQLWCHAR stato[6] = {};
    SQLINTEGER nativo = 0;
    SQLWCHAR messaggio[2] = {};
    SQLSMALLINT lunghezza = 0;
    const SQLRETURN r = SQLGetDiagRecW(tipo, handle, 1, stato, &nativo, messaggio, 1, &lunghezza);
    if (!SQL_SUCCEEDED(r))
        return {};
    QString s;
    for (int i = 0; i < 5 && stato[i]; ++i)
        s += QChar(static_cast<char16_t>(stato[i]));
    return s;
}

} // namespace

QString SqlStateOdbc(const QSqlQuery &query)
{
    const QSqlResult *risultato = query.result();
    return risultato ? StatoDiagnostica(SQL_HANDLE_STMT, risultato->handle()) : QString();
}

QString SqlStateOdbc(const QSqlDatabase &database)
{
    const QSqlDriver *driver = database.driver();
    return driver ? StatoDiagnostica(SQL_HANDLE_DBC, driver->handle()) : QString();
}

bool EChiaveDuplicata(const ErroreVb &errore)
{
    const int32_t n = ggUtil().NumeroErrore(errore.numero);
    return n == errori::ChiaveDuplicata || n == errori::ChiaveDuplicataOdbc;
}

bool ECollegamentoPerso(const ErroreVb &errore)
{
    const int32_t n = ggUtil().NumeroErrore(errore.numero);
    return n == errori::ConnessioneOdbcFallita || n == errori::TempoScaduto;
}

bool ColonneDescritte(const QSqlRecord &record)
{
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).isEmpty())
            return false;
    return true;
}

QSqlError ErroreColonneSenzaNome()
{
    return QSqlError(QString(), QStringLiteral("The connection has been lost while describing the columns"),
        QSqlError::ConnectionError);
}

bool EsitoConfermaIncerto(const ErroreVb &errore)
{
    return ECollegamentoPerso(errore) && errore.fonte == QLatin1String(FonteConferma);
}

bool EInUso(const ErroreVb &errore)
{
    return ggUtil().NumeroErrore(errore.numero) == errori::TabellaInUso;
}

bool ERigaCambiata(const ErroreVb &errore)
{
    const int32_t n = ggUtil().NumeroErrore(errore.numero);
    return n == errori::NessunRecordCorrente || n == errori::RecordEliminato || n == errori::DatiCambiati;
}

} // namespace pn
