/*
 * Opens the company database, going from the ini settings to a connection prepared for use.
 * ApriDbAzienda settles the ini file, database name and connect string in the shared Contesto,
 * then opens through ApriConnessione and passes a good key to AggiornaDatabaseAperto. Failures
 * travel in two ways: ApriConnessione returns an empty or "Err:" key for those the operator has
 * already seen, and throws for an unreadable database, which leads to RiparaDatabase and perhaps
 * another try. The DAO functions are a separate way in, for opening a database by name.
 */
#include "app/ConnessioneDb.h"

#include "app/AgganciProgramma.h"
#include "app/DomandaSistema.h"
#include "app/IniProgramma.h"
#include "app/MessaggiOperatore.h"
#include "app/ParametriAzienda.h"
#include "app/frmConn.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/TestoDaMostrare.h"
#include "platform/db/AggiornaSchema.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"

#include <QFileInfo>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace pn {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Lf = QStringLiteral("\n");

QString TestoIniMancante()
{
    return QStringLiteral("File di inizializzazioni: ") + Lf + gsFileIni + Lf
        + QStringLiteral(" non trovato ") + QStringLiteral(" o con informazioni non corrette.") + Lf
        + QStringLiteral("Correggere e rieseguire il programma.");
}

// The common way out of ApriDbAzienda once the ini file and database choice are settled:
// connections are ended before the caller gets -1.
int Fallisce()
{
    ggAgganci().TerminaConnessioni(true);
    return -1;
}

// The value is returned and the read's status goes to stato when asked for. ApriDbAzienda needs
// that status, since an empty value alone does not tell it that the read failed.
QString Ini(const QString &sezione, const QString &chiave, QString *stato = nullptr)
{
    QString valore;
    const QString s = LeggiIni(sezione, chiave, QString(), valore);
    if (stato)
        *stato = s;
    return valore;
}

// The logo and title options have three states: -1 shows, 1 hides, and any other value leaves the
// widget as it is. An empty caption also leaves the present text alone.
void ApplicaSplash(frmConn &f, const OpzioniApriDbAzienda &o)
{
    if (o.logo == -1)
        f.imgLogo->show();
    else if (o.logo == 1)
        f.imgLogo->hide();
    if (o.titolo == -1)
        f.labTitolo->show();
    else if (o.titolo == 1)
        f.labTitolo->hide();
    if (!o.capTitolo.isEmpty())
        f.labTitolo->setText(o.capTitolo);
    if (!o.capVersione.isEmpty()) {
        f.labVersione->setText(o.capVersione);
        f.labVersione->show();
    }
    if (!o.capData.isEmpty()) {
        f.LabDataVer->setText(o.capData);
        f.LabDataVer->show();
    }
}

} // namespace

// Only a file name is turned into a local path; the name of a data source must reach the
// connection manager as written.
QString NomeDatabaseLocale(const QString &nome)
{
    return ConnessioneFile(nome) ? ggUtil().PercorsoLocale(nome) : nome;
}

// "Ditta" with user "ugo" and password "x" gives "ODBC;DSN=Ditta;UID=ugo;PWD=x". A password
// without a user is ignored. A text that already starts with "ODBC;" comes back unchanged, without
// the login.
QString TestoAperturaDao(const QString &nome, const QString &utente, const QString &password)
{
    QString login;
    if (!utente.isEmpty()) {
        login = QStringLiteral("UID=") + utente;
        if (!password.isEmpty())
            login += QStringLiteral(";PWD=") + password;
    }
    if (nome.startsWith(u"ODBC;", Qt::CaseInsensitive))
        return nome;
    // Tested before the general dot test below, which would otherwise answer the empty text for a
    // .dsn file as it does for other names with a dot.
    if (nome.endsWith(u".dsn", Qt::CaseInsensitive))
        return QStringLiteral("ODBC;FIleDSN=") + nome + u';' + login;
    if (nome.contains(u'.'))
        return QString();
    return QStringLiteral("ODBC;DSN=") + nome + u';' + login;
}

DbDao &ApriDatabaseDao(const QString &nome, const QString &utente, const QString &password)
{
    DbConn &conn = ggDbConn();
    // The login goes into the settings before the database is opened. For a file or a full "ODBC;"
    // text the user and password passed in are not used.
    if (!nome.startsWith(u"ODBC;", Qt::CaseInsensitive) && ConnessioneOdbc(nome)) {
        conn.ScriviImpostazione(QStringLiteral("DbSqlPubUID"), 12, utente);
        conn.ScriviImpostazione(QStringLiteral("DbSqlPubPWD"), 12, password);
    }
    // The manager gives back the connection already open on that name: one link per database.
    return conn.DatabaseDao(conn.ApriDb(NomeDatabaseLocale(nome)));
}

// Returns the connection's key, the empty text when the operator gives up after a refused login,
// or "Err: " and the number for other errors already shown. Callers must test for both before
// using the result as a key.
QString ApriConnessione(DbConn &conn, const QString &nome, const QString &password, const QString &connetti,
    std::optional<int16_t> opzione)
{
    // A full "ODBC;" text does not count as a data source here, so it takes the branch without a
    // login request and a refused login is not retried.
    const bool origineDati = !nome.startsWith(u"ODBC;", Qt::CaseInsensitive) && ConnessioneOdbc(nome);
    bool riprova = false;
    for (;;) {
        try {
            if (origineDati) {
                // A password already in the settings is used without asking. On the first pass the
                // host asks the operator only if it has no login yet; after a refusal it asks
                // again even though one is stored.
                if (riprova || ggUtil().Vuoto(conn.LeggiImpostazione(QStringLiteral("DbSqlPubPWD")))) {
                    if (riprova || LeggiParametro(QStringLiteral("SqlLogin")).isEmpty())
                        LeggiParametro(QStringLiteral("ChiediPwdSql")); // the host asks the operator
                    // Login and password are read after the question, so that the next attempt
                    // uses what the host holds by then.
                    conn.ScriviImpostazione(
                        QStringLiteral("DbSqlPubUID"), 12, LeggiParametro(QStringLiteral("SqlLogin")));
                    conn.ScriviImpostazione(
                        QStringLiteral("DbSqlPubPWD"), 12, LeggiParametro(QStringLiteral("SqlPwd")));
                }
            } else {
                conn.ScriviImpostazione(QStringLiteral("DbAccPWD"), 12, password);
                if (!password.isEmpty() && ConnessioneFile(nome)) {
                    // A company file is an SQLite file, which has no password: say so rather than
                    // let the operator believe the file is protected by it.
                    frmMsgCom::msgCom(QStringLiteral("Il database ") + nome
                        + QStringLiteral(" è un file SQLite, che non ha password.") + CrLf
                        + QStringLiteral(
                            "La password impostata per il database non viene usata e non protegge il file."));
                }
            }
            return conn.ApriDb(NomeDatabaseLocale(nome), 0, opzione.value_or(0) != 0, false,
                connetti.trimmed().isEmpty() ? QString() : connetti);
        } catch (const ErroreVb &e) {
            const int32_t n = ggUtil().NumeroErrore(e.numero);
            // Must come before the general case at the end, which would turn the error into an
            // "Err:" text and keep the caller from offering the repair.
            if (n == errori::DatabaseIlleggibile)
                throw; // the caller's recovery offers the repair
            if (origineDati && n == errori::LoginRifiutato) {
                const int16_t r = frmMsgCom::msgCom(QStringLiteral("Utente o password non validi per SQL"),
                    QStringLiteral("&Riprovare"), QStringLiteral("&Annulla"), std::nullopt, std::nullopt, 80,
                    false, 600, std::nullopt, 1);
                if (r == 1) {
                    // Makes the next pass ask for the login again; without it the refused
                    // password, now stored, would be tried once more.
                    riprova = true;
                    continue;
                }
                return QString();
            }
            if (n == errori::PasswordNonValida) {
                frmMsgCom::msgCom(QStringLiteral("Password non valida per questo database"),
                    QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600,
                    std::nullopt, 1);
                return QStringLiteral("Err: %1").arg(n);
            }
            frmMsgCom::MsgErrfrm(e);
            return QStringLiteral("Err: %1").arg(n);
        }
    }
}

// On failure the connection is closed and chiave is emptied, so the caller is not left with a key
// to a closed connection. The operator has then already seen the reason.
bool AggiornaDatabaseAperto(DbConn &conn, QString &chiave, bool comune)
{
    try {
        PreparaDatabaseEsistente(conn, chiave, comune);
        return true;
    } catch (const ErroreVb &e) {
        // A database this program cannot use is not worked on half-way.
        conn.ChiudiDb(chiave);
        chiave.clear();
        ggMessaggi().MsgBox(e.descrizione, MsgBoxCritico);
        return false;
    }
}

void MostraVersione(bool carica, bool mostraAccess)
{
    if (carica)
        frmConn::Carica();
    frmConn *f = frmConn::Istanza();
    // Without carica the splash may not be loaded, and then nothing is shown.
    if (!f)
        return;
    f->labTitolo->show();
    f->labVersione->setText(
        TestoDaMostrare(QStringLiteral("Versione ") + LeggiParametro(QStringLiteral("Versione"))));
    f->LabDataVer->setText(
        TestoDaMostrare(QStringLiteral("del ") + LeggiParametro(QStringLiteral("DataVersione"))));
    f->labVersione->show();
    f->LabDataVer->show();
    f->imgLogo->show();
    f->imgAccess->setVisible(mostraAccess);
}

// Checks the file without changing it. 0 means that the check found no problem, so opening may be
// tried again; -1 means that the file is damaged or can't be read, and the operator has been told.
int32_t RiparaDatabase(const QString &nome)
{
    const QString file = ggUtil().PercorsoLocale(nome);
    QStringList problemi;
    bool leggibile = false;
    // A name of its own for each check, because adding a Qt connection under a name in use
    // replaces the existing one.
    const QString nomeQt = QStringLiteral("pn_verifica_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeQt);
        db.setDatabaseName(file);
        // Must be set before open() to take effect; it keeps SQLite from creating or writing the
        // file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (QFileInfo(file).isFile() && db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                leggibile = true;
                // A sound database gives the single row "ok", which is skipped. The reading stops
                // at five problems to keep the message short.
                while (q.next() && problemi.size() < 5) {
                    const QString riga = q.value(0).toString();
                    if (riga.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                        problemi << riga;
                }
            } else {
                problemi << q.lastError().text();
            }
            q.finish();
            db.close();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery still using the connection when it is removed, which
    // is why the block above ends first.
    QSqlDatabase::removeDatabase(nomeQt);
    if (leggibile && problemi.isEmpty())
        return 0;
    QString testo;
    if (!leggibile)
        testo = QStringLiteral("Il file ") + nome
            + QStringLiteral(" non è un database leggibile e non può essere recuperato.");
    else
        testo = QStringLiteral("Il database ") + nome
            + QStringLiteral(" è danneggiato e non può essere recuperato automaticamente:") + Lf
            + problemi.join(Lf);
    testo += Lf + QStringLiteral("Il file non è stato modificato: ripristinare una copia di sicurezza.");
    ggMessaggi().MsgBox(testo, MsgBoxCritico);
    return -1;
}

// Returns -1 when the start has to stop and 0 otherwise. 0 alone does not prove an open
// connection: chiave may be empty or start with "Err:" after a failure already shown, and it is
// untouched when o.connetti is false.
int ApriDbAzienda(QString &chiave, const OpzioniApriDbAzienda &o)
{
    Contesto &c = gContesto();
    DbConn &conn = o.conn ? *o.conn : ggDbConn();
    c.gsPwdDbAzie = LeggiParametro(QStringLiteral("PwdDbAzie"));
    c.gsAmbiente17 = ggUtil().CartellaTemp();
    if (gsFileIni.isEmpty() && CercaFileIni(o.fileIni, RigaComandoProgramma(), o.iniInstallazione) != 0)
        return -1;

    for (;;) {
        if (ScegliIniDatabase() != 0)
            return -1;
        QString visParam;
        ggUtil().LeggiIniFile(QStringLiteral("Parametri Generali"), QStringLiteral("VisParam"), QString(),
            visParam, ggUtil().PercorsoLocale(gsFileIni));

        // When the host supplies the data, the name and connect string already in the context are
        // kept and the ini section is not read.
        if (!o.daHost) {
            QString stato;
            c.gsNomeDbAzie = Ini(o.sezione, QStringLiteral("NomeDB"), &stato);
            if (stato == u"0") {
                ggMessaggi().MsgBox(TestoIniMancante(), MsgBoxCritico);
                return Fallisce();
            }
            if (o.leggiDrive) {
                const QString drive = Ini(o.sezione, QStringLiteral("DriveDB"));
                // DirDB is used just for the section "Connessioni"; for other sections the folder
                // passed to CreaPercorso is empty.
                const QString cartella
                    = o.sezione.compare(QLatin1String("Connessioni"), Qt::CaseInsensitive) == 0
                    ? Ini(QStringLiteral("Base"), QStringLiteral("DirDB"))
                    : QString();
                // Drive and folder make sense for a file; the name of a data source must stay as
                // it is.
                if (ConnessioneFile(c.gsNomeDbAzie))
                    c.gsNomeDbAzie = ggUtil().CreaPercorso(c.gsNomeDbAzie, drive, cartella);
            }
            c.gsConnectDbAzie = Ini(o.sezione, QStringLiteral("Connect"));
        }

        // VisParam set to "TUTTO" or "DB1" shows the parameters before connecting. Yes (1) goes
        // on, No (2) returns to the choice of the database and reads everything again, and any
        // other answer ends the start.
        if (visParam.compare(QLatin1String("TUTTO"), Qt::CaseInsensitive) == 0
            || visParam.compare(QLatin1String("DB1"), Qt::CaseInsensitive) == 0) {
            const int16_t r = DomandaSistema(QStringLiteral("Parametri letti:") + CrLf
                    + QStringLiteral("File dei parametri: ") + gsFileIniComune + CrLf
                    + QStringLiteral("Database: ") + c.gsNomeDbAzie + CrLf
                    + QStringLiteral("Tipo Connessione: ") + c.gsConnectDbAzie + CrLf,
                { QStringLiteral("&Sì"), QStringLiteral("&No"), QStringLiteral("Annulla") },
                iconamsg::Domanda, 3);
            if (r == 2)
                continue;
            if (r != 1)
                return Fallisce();
        }
        break;
    }

    if (o.connetti) {
        for (;;) {
            try {
                frmConn &f = frmConn::Carica();
                ApplicaSplash(f, o);
                f.setWindowTitle(QStringLiteral("Connessione primaria al database"));
                f.Ridisegna();
                chiave = ApriConnessione(conn, c.gsNomeDbAzie, c.gsPwdDbAzie, c.gsConnectDbAzie, o.opzione);
                // An empty or "Err:" key is not prepared, as there is no connection behind it; the
                // flow goes on and the caller finds that text in chiave.
                if (!chiave.isEmpty() && !chiave.startsWith(u"Err:", Qt::CaseInsensitive)
                    && !AggiornaDatabaseAperto(conn, chiave, false))
                    return Fallisce();
                if (o.scaricaSplash)
                    frmConn::Scarica();
                break;
            } catch (const ErroreVb &e) {
                const int32_t n = ggUtil().NumeroErrore(e.numero);
                if (n == errori::DatabaseIlleggibile) {
                    const int16_t r = DomandaSistema(QStringLiteral("Errore nell'apertura del database ")
                            + c.gsNomeDbAzie + CrLf + QStringLiteral("Vuoi tentare di recuperarlo"),
                        { QStringLiteral("OK"), QStringLiteral("Annulla") }, iconamsg::Domanda, 2);
                    // A file that passes the check is opened again from the top of the loop. If it
                    // is still unreadable the question returns, so the operator can leave with
                    // "Annulla".
                    if (r == 1 && RiparaDatabase(c.gsNomeDbAzie) == 0)
                        continue;
                    return Fallisce();
                }
                ggMessaggi().MsgBox(QStringLiteral("Errore %1 nell'apertura del database.").arg(n) + Lf
                        + QStringLiteral("Correggere e riprovare. (") + e.descrizione + QStringLiteral(") "),
                    MsgBoxCritico);
                return Fallisce();
            }
        }
    }
    // Read on every successful way out, also when no connection was asked for.
    c.gsPwdDbMenu = LeggiParametro(QStringLiteral("AccMenuPwd"));
    return 0;
}

} // namespace pn
