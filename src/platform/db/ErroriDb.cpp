#include "platform/db/ErroriDb.h"

#include "platform/util/Utilita.h"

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
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return errori::DatabaseIlleggibile;
    default:
        return errori::ErroreDatabase;
    }
}

int32_t numeroOdbc(const QString &sqlstate, const QSqlError &errore)
{
    if (sqlstate == u"23505" || sqlstate == u"23000")
        return errori::ChiaveDuplicataOdbc;
    if (sqlstate == u"40001" || sqlstate == u"40P01" || sqlstate == u"55P03")
        return errori::TabellaInUso;
    if (sqlstate == u"28000" || sqlstate == u"28P01")
        return errori::LoginRifiutato;
    if (sqlstate.startsWith(u"08"))
        return errori::ConnessioneOdbcFallita;
    if (!sqlstate.isEmpty())
        return errori::ErroreDatabase;
    // No SQLSTATE (a failed open): tell a refused login from the server's own words.
    const QString testo = errore.databaseText() + u' ' + errore.driverText();
    if (testo.contains(u"authentication", Qt::CaseInsensitive)
        || testo.contains(u"password", Qt::CaseInsensitive)
        || (testo.contains(u"role", Qt::CaseInsensitive) && testo.contains(u"does not exist")))
        return errori::LoginRifiutato;
    if (testo.contains(u"duplicate key", Qt::CaseInsensitive))
        return errori::ChiaveDuplicataOdbc;
    if (errore.type() == QSqlError::ConnectionError)
        return errori::ConnessioneOdbcFallita;
    return errori::ErroreDatabase;
}

} // namespace

ErroreVb ErroreDb(Motore motore, const QSqlError &errore, const QString &sqlstate, const QString &istruzione)
{
    const int32_t numero
        = motore == Motore::Sqlite ? numeroSqlite(errore.nativeErrorCode()) : numeroOdbc(sqlstate, errore);
    QString descrizione = errore.databaseText().trimmed();
    if (descrizione.isEmpty())
        descrizione = errore.driverText().trimmed();
    // The engine's own words ("database is locked") are not what the operator reads.
    if (numero == errori::TabellaInUso)
        descrizione = QStringLiteral("Dati in uso da un altro utente");
    if (!sqlstate.isEmpty())
        descrizione += QStringLiteral(" [%1]").arg(sqlstate);
    return ErroreVb(numero, descrizione, istruzione);
}

QString SqlStateOdbc(const QSqlQuery &query)
{
    const QSqlResult *risultato = query.result();
    if (!risultato)
        return {};
    const QVariant h = risultato->handle();
    if (!h.isValid() || h.metaType() != QMetaType::fromType<SQLHANDLE>())
        return {};
    SQLHANDLE istruzione = *static_cast<const SQLHANDLE *>(h.constData());
    if (!istruzione)
        return {};
    SQLWCHAR stato[6] = {};
    SQLINTEGER nativo = 0;
    SQLWCHAR messaggio[2] = {};
    SQLSMALLINT lunghezza = 0;
    const SQLRETURN r
        = SQLGetDiagRecW(SQL_HANDLE_STMT, istruzione, 1, stato, &nativo, messaggio, 1, &lunghezza);
    if (!SQL_SUCCEEDED(r))
        return {};
    QString s;
    for (int i = 0; i < 5 && stato[i]; ++i)
        s += QChar(static_cast<char16_t>(stato[i]));
    return s;
}

bool EChiaveDuplicata(const ErroreVb &errore)
{
    const int32_t n = ggUtil().NumeroErrore(errore.numero);
    return n == errori::ChiaveDuplicata || n == errori::ChiaveDuplicataOdbc;
}

} // namespace pn
