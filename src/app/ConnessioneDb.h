#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace pn {

class DbConn;
class DbDao;

// The inputs of ApriDbAzienda, with the values the start-up gives.
struct OpzioniApriDbAzienda
{
    QString fileIni = QStringLiteral("tarvel.ini"); // searched when the host named no main ini
    DbConn *conn = nullptr; // nullptr: the process-wide manager
    std::optional<int16_t> opzione; // handed to the layer's open
    QString sezione = QStringLiteral("Connessioni"); // read only when the connection is not the host's
    bool daHost = true; // the database named by the host's "NomeDBAzie" and "ConnectDBAzie"
    bool leggiDrive = true; // a file name of the section gets "DriveDB" and "DirDB" in front
    bool connetti = true; // false: stop after the ini work
    bool scaricaSplash = false; // unload the splash once connected
    int16_t logo = 0; // -1 shows, 1 hides the logo; other values leave it
    int16_t titolo = 0; // the same for the title
    QString capTitolo, capVersione, capData; // a non-empty text becomes that caption
    QString iniInstallazione = QStringLiteral("C:\\TarvelInst.ini");
};

// Opens the company database: finds the main ini and the database ini, shows the "VisParam"
// summary when asked, connects behind the splash and recovers from an unreadable file by
// offering the repair. 0 when done (the key in `chiave`), -1 after a failure (its message shown
// and the connections and the host link released).
int ApriDbAzienda(QString &chiave, const OpzioniApriDbAzienda &opzioni = {});

// Opens one database through the manager: the host's SQL login for a data source, the password
// for a file. Never raises: the key; an empty text when the operator gives up the SQL login;
// "Err: " and the number after any other failure (already shown).
QString ApriConnessione(DbConn &conn, const QString &nome, const QString &password, const QString &connetti,
    std::optional<int16_t> opzione = {});

// Brings a database just opened under `chiave` to the schema of this program (with `comune`, the
// common database), refusing one that is not a database of this program or misses a table. False
// after a refusal or a failed step: the message shown, the connection closed and the key emptied.
bool AggiornaDatabaseAperto(DbConn &conn, QString &chiave, bool comune);

// A database name as this machine reaches it: a file written for Windows ("C:\\Dati\\ditta.db")
// becomes its local path; data sources and connect strings stay as they are.
QString NomeDatabaseLocale(const QString &nome);

// The open string of the DAO handle of a database (empty for a file, which opens by its path).
QString TestoAperturaDao(const QString &nome, const QString &utente, const QString &password);
// The DAO handle of a database: the one physical connection of that name in the process-wide
// manager (opened when it is not open yet), so that row counts and transactions agree.
DbDao &ApriDatabaseDao(const QString &nome, const QString &utente, const QString &password);

// The connection splash with the host's version and date.
void MostraVersione(bool carica, bool mostraAccess);

// The repair of a database file that cannot be read. SQLite repairs nothing by itself: this runs
// its integrity check and answers 0 only when the file proves sound (the open is then tried
// again); otherwise it tells the operator what is wrong and answers -1. The file is never
// replaced or rewritten.
int32_t RiparaDatabase(const QString &nome);

} // namespace pn
