#include "platform/db/DbConn.h"

#include "platform/db/ContaIstruzioni.h"

#include "platform/db/Catalogo.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Sorveglianza.h"
#include "platform/util/TestoDatabase.h"
#include "platform/util/Valuta.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pn {

namespace {

std::atomic<uint64_t> istruzioniInviate { 0 };

// One statement more on its way to a database (preparing one is not counted).
void contaIstruzione()
{
    istruzioniInviate.fetch_add(1, std::memory_order_relaxed);
}

// The checks below are on from the start in debug builds; tests switch them on too.
#ifdef NDEBUG
constexpr bool ControlliInDebug = false;
#else
constexpr bool ControlliInDebug = true;
#endif

// A write outside a transaction refused.
bool &unitaRichiesta()
{
    static bool richiesta = ControlliInDebug;
    return richiesta;
}

// A write of an entry's working copy refused in a unit of work that has not found the entry's lock
// this program's.
bool &tenutaRichiesta()
{
    static bool richiesta = ControlliInDebug;
    return richiesta;
}

// True when the statement adds, changes or deletes rows of an entry's working copy: its lines, its
// VAT rows (each archive's) or its staged payments.
bool ScriveCopiaDiLavoro(const QString &sql)
{
    static const QRegularExpression tabella(QStringLiteral(
        R"(\b(?:INSERT(?:\s+OR\s+\w+)?\s+INTO|UPDATE|DELETE\s+FROM)\s+["\[]?(MovPnDett(?:Fitt|Fatt)?App|MovPnIva(?:Fitt|Fatt)?App|ScadPnApp)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return tabella.match(sql).hasMatch();
}

// A value as it is handed to the driver: text mended as every statement text is, an amount
// checked against the range and bound as its exact decimal text.
QVariant valoreDaLegare(const QVariant &valore)
{
    if (valore.typeId() == QMetaType::QString)
        return TestoPerDatabase(valore.toString());
    if (valore.metaType() == QMetaType::fromType<Valuta>()) {
        const Valuta v = valore.value<Valuta>();
        ControllaLimitiImporto(v, QStringLiteral("Importo"), QStringLiteral("DbConn"));
        return v.testoSql();
    }
    return valore;
}

// A kept statement still holds the values of its last run: a value that has not changed is not
// bound again (binding costs more than comparing).
void lega(QSqlQuery &q, const QVariantList &valori)
{
    // Compared first, bound after: the statement's own list is not copied while a value of it is
    // held here.
    std::vector<std::pair<int, QVariant>> nuovi;
    {
        const QVariantList legati = q.boundValues();
        for (qsizetype i = 0; i < valori.size(); ++i) {
            QVariant v = valoreDaLegare(valori[i]);
            if (i < legati.size() && legati[i].metaType() == v.metaType() && legati[i].isNull() == v.isNull()
                && legati[i] == v)
                continue;
            nuovi.emplace_back(static_cast<int>(i), std::move(v));
        }
    }
    for (const auto &[i, v] : nuovi)
        q.bindValue(i, v);
}

} // namespace

DbConn &ggDbConn()
{
    static DbConn conn;
    return conn;
}

bool ConnessioneOdbc(const QString &nome)
{
    return nome.startsWith(u"ODBC;", Qt::CaseInsensitive) || nome.endsWith(u".dsn", Qt::CaseInsensitive)
        || !nome.contains(u'.');
}

bool ConnessioneFile(const QString &nome)
{
    return nome.contains(u'.') && !nome.startsWith(u"ODBC;", Qt::CaseInsensitive);
}

namespace {

// The program writes into its company file and SQLite writes its journal beside it: both the file
// and its folder must be writable.
bool scrivibile(const QString &nome)
{
    const QFileInfo file(nome);
    const QByteArray percorso = QFile::encodeName(file.absoluteFilePath());
    const QByteArray cartella = QFile::encodeName(file.absolutePath());
    return access(percorso.constData(), W_OK) == 0 && access(cartella.constData(), W_OK) == 0;
}

// Table names come from constants; anything else is refused before it reaches SQL.
// A letter or underscore, then letters, digits and underscores: checked by hand, since the
// posting asks for the columns of its tables several times an entry.
bool nomeTabellaValido(const QString &nome)
{
    if (nome.isEmpty())
        return false;
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const char16_t c = nome[i].unicode();
        const bool lettera = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!lettera && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

// Qt's ODBC driver puts "FILEDSN=" in front of any text that mentions ".dsn", and "DSN=" in
// front of one without "DRIVER=" or "SERVER="; a complete connection text is handed over without
// the key that Qt is going to add, so that the driver manager does not get it twice.
QString TestoPerQtOdbc(const QString &testo)
{
    const auto senza = [&](const QString &chiave) {
        return testo.startsWith(chiave, Qt::CaseInsensitive) ? testo.mid(chiave.size()) : testo;
    };
    if (testo.contains(u".dsn", Qt::CaseInsensitive))
        return senza(QStringLiteral("FILEDSN="));
    if (testo.contains(u"DRIVER=", Qt::CaseInsensitive) || testo.contains(u"SERVER=", Qt::CaseInsensitive))
        return testo;
    return senza(QStringLiteral("DSN="));
}

// Statements prepared and kept per connection. Texts with placeholders are few; the bound keeps
// a caller that puts values into its texts from filling the memory and, on the server, the
// session with plans it never runs again.
constexpr qsizetype MassimoPreparate = 200;
// How many times the server runs a kept statement before it is prepared again. The server plans a
// kept statement once for all its runs, by the tables as they stood then: a plan made while a table
// was empty (the first run of a ledger, or one emptied since) scans the whole table at every run as
// it fills. Prepared again, the statement is planned by the tables as they are.
constexpr int EsecuzioniPerPreparazione = 500;

// Busy time-out of SQLite and lock time-out of the server, in milliseconds: a row or table
// held longer by another user is reported as "in use" (3260), which the callers retry.
constexpr int AttesaBlocco = 3000;

// The watchdog cuts a link this long after the server's own time-out: a server that is alive
// cancels the statement itself first and keeps the connection.
constexpr int MargineSorveglianza = 2000;

// Savepoints of one server transaction that a commit of their level leaves standing instead of
// releasing them: each would cost a round trip, and the commit of the whole releases them anyway.
// A savepoint left standing is one more level of nesting on the server; a bound keeps a long
// transaction of many small units from piling them up.
constexpr int MassimoSavepointLasciati = 32;

// Whether the release of a savepoint whose level committed goes to the database; counts the ones
// left standing. One left standing is shadowed by the next savepoint of its name, and a rollback to
// that name reaches the newest one, which is always the level open then: nothing changes for the
// transaction but the round trip saved.
bool DaRilasciare(Motore motore, int &lasciati)
{
    if (motore != Motore::Odbc || lasciati >= MassimoSavepointLasciati)
        return true;
    ++lasciati;
    return false;
}

// How the server link broke under a call: the first half of what the operator reads.
QString FraseInterruzione(bool scaduta, int secondi)
{
    const QString tempo
        = secondi == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(secondi);
    return scaduta ? QStringLiteral(
               "Il server del database non ha risposto entro %1 e la connessione è stata interrotta")
                         .arg(tempo)
                   : QStringLiteral("La connessione al server del database si è interrotta");
}

QString Ricollega()
{
    return QStringLiteral(" Alla prossima operazione il programma si ricollega al server.");
}

// What the operator reads when the server link broke under a call.
QString FrasePerdita(bool scaduta, int secondi, bool conferma)
{
    return FraseInterruzione(scaduta, secondi)
        + (conferma ? QStringLiteral(" durante la conferma: non è certo che l'operazione sia stata salvata, "
                                     "controllarla prima di ripeterla.")
                    : QStringLiteral(": l'operazione in corso non è stata salvata."))
        + Ricollega();
}

// The same for a read outside every save: the data were not read, and nothing is said of saves.
QString FraseLetturaPersa(bool scaduta, int secondi)
{
    return FraseInterruzione(scaduta, secondi)
        + QStringLiteral(" durante una lettura: i dati non si sono potuti leggere.") + Ricollega();
}

// A statement that only reads.
bool SoloLettura(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// After a failed commit, or a full disk or an I/O error inside the transaction, SQLite has
// already rolled the transaction back; a rollback then only says that none is active.
bool NessunaTransazioneAttiva(const ErroreVb &e)
{
    return e.descrizione.contains(QLatin1String("no transaction is active"), Qt::CaseInsensitive);
}

} // namespace

struct DbConn::Connessione
{
    QString chiave;
    QString nome;
    QString nomeQt;
    Motore motore = Motore::Sqlite;
    std::unique_ptr<Dialetto> dialetto;
    int profondita = 0;
    // The open transaction found an entry's lock this program's (SegnaTenuta).
    bool tenuta = false;
    // The lowest depth at which a joined unit of work was left unfinished; 0: none.
    int incompleta = 0;
    // Savepoints of the open server transaction committed and left standing (not released).
    int savepointLasciati = 0;
    // For each level nested in the transaction, from the first: the level whose savepoint it
    // returns to, or 0 while it is not set yet. A level's savepoint is set before the first
    // statement inside it; levels opened one inside the other with nothing between share one.
    std::vector<int> savepoint;
    DbDao dao;
    // statements with placeholders, by their text, with the tick of their last use; dropped
    // with the connection (before it, as a statement must go before its connection)
    struct Preparata
    {
        std::shared_ptr<QSqlQuery> q;
        uint64_t uso = 0;
        int esecuzioni = 0;
    };
    QHash<QString, Preparata> preparate;
    uint64_t orologio = 0;
    // The server link: its socket under watch, the time-out in seconds (0: none), whether the
    // watchdog cut it during the last call, and whether it was lost, with the error that every
    // further statement of the transaction it broke raises.
    PresaServer presa;
    int tempoMassimo = 0;
    bool senzaLimite = false; // the time-out lifted for a while
    bool scaduta = false;
    bool persa = false;
    std::optional<ErroreVb> perdita;
    // The readings open on the present link.
    std::shared_ptr<LettureAperte> letture = std::make_shared<LettureAperte>();
};

// --- Lettura --------------------------------------------------------------------------------------

Lettura::Lettura(std::shared_ptr<QSqlQuery> q, std::shared_ptr<LettureAperte> aperte, ErroreLettura errore)
    : q_(std::move(q))
    , aperte_(std::move(aperte))
    , errore_(std::move(errore))
{
    aperte_->letture.push_back(this);
}

Lettura::Lettura(Lettura &&altra) noexcept
    : q_(std::move(altra.q_))
    , aperte_(std::move(altra.aperte_))
    , errore_(std::move(altra.errore_))
{
    if (aperte_)
        std::replace(aperte_->letture.begin(), aperte_->letture.end(), &altra, this);
}

Lettura &Lettura::operator=(Lettura &&altra) noexcept
{
    if (this != &altra) {
        termina();
        lascia();
        q_ = std::move(altra.q_);
        aperte_ = std::move(altra.aperte_);
        errore_ = std::move(altra.errore_);
        if (aperte_)
            std::replace(aperte_->letture.begin(), aperte_->letture.end(), &altra, this);
    }
    return *this;
}

Lettura::~Lettura()
{
    termina();
    lascia();
}

void Lettura::termina()
{
    if (q_)
        q_->finish();
    q_.reset();
}

void Lettura::lascia()
{
    if (!aperte_)
        return;
    // Readings end in the reverse order of their start, nearly always.
    std::vector<Lettura *> &letture = aperte_->letture;
    const auto it = std::find(letture.rbegin(), letture.rend(), this);
    if (it != letture.rend())
        letture.erase(std::next(it).base());
    aperte_.reset();
}

void DbConn::chiudiLetture(Connessione &c, ErroreVb perche)
{
    // Each reading's statement goes while the link still stands; the reading itself stays with
    // its owner, and raises.
    const std::shared_ptr<LettureAperte> aperte = std::exchange(c.letture, std::make_shared<LettureAperte>());
    for (Lettura *l : aperte->letture)
        l->termina();
    aperte->letture.clear();
    aperte->chiusa = std::move(perche);
}

// --- DbDao ----------------------------------------------------------------------------------------

QStringList DbDao::Campi(const QString &tabella) const
{
    if (!conn_ || !nomeTabellaValido(tabella))
        return {};
    // Found first as the caller spells it, without lowering the name's case at every call.
    if (auto it = campi_.constFind(tabella); it != campi_.constEnd())
        return *it;
    const QString chiaveCache = tabella.toLower();
    if (auto it = campi_.constFind(chiaveCache); it != campi_.constEnd()) {
        const QStringList campi = *it;
        campi_.insert(tabella, campi);
        return campi;
    }
    QStringList campi;
    std::optional<ErroreVb> perdita;
    try {
        // A plain query finds the table whatever the case of its name, on both engines; on the
        // server it runs under a savepoint, so a missing table spoils no open transaction.
        conn_->pronta(conn_->conn(chiave_));
        const bool savepoint
            = conn_->Profondita(chiave_) > 0 && conn_->dialetto(chiave_).SavepointPerIstruzione();
        QSqlDatabase db = conn_->database(chiave_);
        if (savepoint)
            QSqlQuery(db).exec(QStringLiteral("SAVEPOINT pn_dao"));
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabella))) {
                const QSqlRecord r = q.record();
                // Columns the driver could not describe are no columns to copy by: nothing is
                // kept, and the lost link is raised as such, past the savepoint's end.
                if (ColonneDescritte(r)) {
                    for (int i = 0; i < r.count(); ++i)
                        campi << r.fieldName(i);
                } else {
                    perdita = conn_->errore(conn_->conn(chiave_), ErroreColonneSenzaNome(), QString(),
                        QStringLiteral("SELECT * FROM %1").arg(tabella));
                }
            }
        }
        if (savepoint) {
            QSqlQuery(db).exec(campi.isEmpty() ? QStringLiteral("ROLLBACK TO SAVEPOINT pn_dao")
                                               : QStringLiteral("RELEASE SAVEPOINT pn_dao"));
            if (campi.isEmpty())
                QSqlQuery(db).exec(QStringLiteral("RELEASE SAVEPOINT pn_dao"));
        }
    } catch (const ErroreVb &) {
        return {};
    }
    if (perdita)
        throw *perdita;
    if (!campi.isEmpty()) {
        campi_.insert(chiaveCache, campi);
        campi_.insert(tabella, campi);
    }
    return campi;
}

void DbDao::DimenticaDefinizioni()
{
    campi_.clear();
    strutture_.clear();
    if (conn_)
        conn_->dimenticaPreparate(chiave_);
}

std::shared_ptr<const recdat::Struttura> DbDao::Struttura(const QString &sql) const
{
    return strutture_.value(sql);
}

void DbDao::RicordaStruttura(const QString &sql, std::shared_ptr<const recdat::Struttura> struttura) const
{
    // Texts that carry their values each make an entry of their own: past the bound they start
    // again from none rather than grow.
    if (strutture_.size() >= MassimoPreparate)
        strutture_.clear();
    strutture_.insert(sql, std::move(struttura));
}

bool DbDao::EsisteTabella(const QString &tabella) const
{
    return !Campi(tabella).isEmpty();
}

bool DbDao::EsisteCampo(const QString &tabella, const QString &campo) const
{
    return Campi(tabella).contains(campo, Qt::CaseInsensitive);
}

// --- DbConn ---------------------------------------------------------------------------------------

namespace {

// Every manager of the process with the thread that made it, so that the message interface can
// tell whether a unit of work of this thread's user is open (a thread of its own stands for
// another user).
struct Gestori
{
    std::mutex mutex;
    std::vector<std::pair<const DbConn *, std::thread::id>> tutti;
};

Gestori &gestori()
{
    static Gestori g;
    return g;
}

} // namespace

DbConn::DbConn()
{
    Gestori &g = gestori();
    const std::lock_guard<std::mutex> blocco(g.mutex);
    g.tutti.emplace_back(this, std::this_thread::get_id());
}

DbConn::~DbConn()
{
    ChiudiTutto();
    Gestori &g = gestori();
    const std::lock_guard<std::mutex> blocco(g.mutex);
    std::erase_if(g.tutti, [this](const auto &e) { return e.first == this; });
}

bool DbConn::TransazioneAperta()
{
    Gestori &g = gestori();
    const std::lock_guard<std::mutex> blocco(g.mutex);
    for (const auto &[gestore, thread] : g.tutti) {
        if (thread != std::this_thread::get_id())
            continue;
        for (const auto &[k, c] : gestore->connessioni_)
            if (c->profondita > 0)
                return true;
    }
    return false;
}

void DbConn::ScriviImpostazione(const QString &nome, int16_t, const QVariant &valore)
{
    impostazioni_.insert(nome.toLower(), valore);
}

QVariant DbConn::LeggiImpostazione(const QString &nome, int16_t) const
{
    const QString suffisso = QStringLiteral(":dbtiposql");
    const QString n = nome.toLower();
    if (n.endsWith(suffisso)) {
        const QString chiave = n.left(n.size() - suffisso.size());
        auto it = connessioni_.find(chiave);
        return it != connessioni_.end() && it->second->motore == Motore::Odbc;
    }
    return impostazioni_.value(n, QString());
}

DbConn::Connessione &DbConn::conn(const QString &chiave) const
{
    // Every call names its connection, nearly always the same one: it is asked first.
    if (ultima_ && ultima_->chiave == chiave)
        return *ultima_;
    auto it = connessioni_.find(chiave.toLower());
    if (it == connessioni_.end())
        throw ErroreVb(errori::ElementoNonTrovato,
            QStringLiteral("Connessione inesistente: \"%1\"").arg(chiave), QStringLiteral("DbConn"));
    ultima_ = it->second.get();
    return *it->second;
}

bool DbConn::Aperta(const QString &chiave) const
{
    return connessioni_.count(chiave.toLower()) > 0;
}

const Dialetto &DbConn::dialetto(const QString &chiave) const
{
    return *conn(chiave).dialetto;
}

Motore DbConn::motore(const QString &chiave) const
{
    return conn(chiave).motore;
}

QSqlDatabase DbConn::database(const QString &chiave) const
{
    return QSqlDatabase::database(conn(chiave).nomeQt, false);
}

int DbConn::Profondita(const QString &chiave) const
{
    return conn(chiave).profondita;
}

DbDao &DbConn::DatabaseDao(const QString &chiave)
{
    return conn(chiave).dao;
}

QString DbConn::ApriDb(const QString &nome, int16_t opzioni, bool, bool, const QString &connetti)
{
    for (const auto &[k, c] : connessioni_)
        if (c->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return c->chiave;

    auto c = std::make_unique<Connessione>();
    ++contatore_;
    c->chiave = QStringLiteral("Conn%1").arg(contatore_);
    c->nomeQt = QStringLiteral("pn_%1_%2").arg(reinterpret_cast<quintptr>(this), 0, 16).arg(contatore_);
    c->nome = nome;
    c->motore = ConnessioneOdbc(nome) ? Motore::Odbc : Motore::Sqlite;
    c->dialetto = CreaDialetto(c->motore);
    c->dao.conn_ = this;
    c->dao.chiave_ = c->chiave;
    try {
        if (c->motore == Motore::Sqlite)
            apriSqlite(*c, (opzioni & opzionidb::NuovoDatabase) != 0);
        else
            apriOdbc(*c, connetti);
    } catch (...) {
        if (QSqlDatabase::contains(c->nomeQt)) {
            QSqlDatabase::database(c->nomeQt, false).close();
            QSqlDatabase::removeDatabase(c->nomeQt);
        }
        throw;
    }
    const QString chiave = c->chiave;
    connessioni_.emplace(chiave.toLower(), std::move(c));
    return chiave;
}

void DbConn::apriSqlite(Connessione &c, bool nuovo)
{
    const QFileInfo file(c.nome);
    if (c.nome.trimmed().isEmpty() || !file.isFile())
        throw ErroreVb(errori::FileNonTrovato,
            QStringLiteral("Impossibile trovare il file '%1'.").arg(c.nome), QStringLiteral("ApriDb"));
    // SQLite takes an empty file for a new database and writes one into it.
    if (!nuovo && file.size() == 0)
        throw ErroreVb(errori::NonDatabaseAzienda,
            QStringLiteral("Il file '%1' è vuoto: non è un database di questo programma. Il file non è stato "
                           "modificato.")
                .arg(c.nome),
            QStringLiteral("ApriDb"));
    // The program writes into its database and SQLite writes its journal beside it: a file or
    // folder that cannot be written (permissions, a disk mounted read-only) is refused before
    // anything is opened, not at the first save.
    if (!scrivibile(c.nome))
        throw ErroreVb(errori::SolaLettura,
            QStringLiteral(
                "Il database '%1' è in sola lettura: il programma deve poter scrivere il file e la "
                "sua cartella. Controllare i permessi del file e della cartella, o il disco se è in "
                "sola lettura. Il file non è stato modificato.")
                .arg(c.nome),
            QStringLiteral("ApriDb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.nomeQt);
        db.setDatabaseName(file.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(AttesaBlocco));
        if (!db.open())
            throw ErroreDb(Motore::Sqlite, db.lastError(), {}, QStringLiteral("ApriDb"));
    }
    // Reading the header is what tells a database from any other file. WAL lets several
    // instances of the program share one company file on one machine; it is set only on a
    // database of this program (one that records its schema version), since switching it
    // writes into the file.
    try {
        QSqlQuery q(QSqlDatabase::database(c.nomeQt, false));
        const QString sql = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                           "lower(name) = lower('%1')")
                                .arg(Catalogo::TabellaVersione());
        if (!q.exec(sql) || !q.next())
            throw errore(c, q, sql);
        const bool nostro = q.value(0).toInt() > 0;
        q.finish();
        if (nuovo || nostro)
            eseguiSemplice(c, QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const ErroreVb &e) {
        if (e.numero == errori::DatabaseIlleggibile)
            throw ErroreVb(e.numero, QStringLiteral("Formato di database '%1' non riconosciuto.").arg(c.nome),
                QStringLiteral("ApriDb"));
        throw;
    }
}

void DbConn::apriOdbc(Connessione &c, const QString &connetti)
{
    QString login;
    const QString utente = impostazioni_.value(QStringLiteral("dbsqlpubuid")).toString();
    const QString password = impostazioni_.value(QStringLiteral("dbsqlpubpwd")).toString();
    if (!utente.isEmpty()) {
        login = QStringLiteral("UID=") + utente;
        if (!password.isEmpty())
            login += QStringLiteral(";PWD=") + password;
    }
    QString testo;
    if (c.nome.startsWith(u"ODBC;", Qt::CaseInsensitive))
        testo = c.nome.mid(5);
    else if (c.nome.endsWith(u".dsn", Qt::CaseInsensitive))
        testo = QStringLiteral("FILEDSN=") + c.nome + u';' + login;
    else
        testo = QStringLiteral("DSN=") + c.nome + u';' + login;
    if (!connetti.trimmed().isEmpty()) {
        if (!testo.isEmpty() && !testo.endsWith(u';'))
            testo += u';';
        testo += connetti.trimmed();
    }
    // The driver must not roll anything back on its own: a write that may be retried is undone
    // by the savepoint of its own that Scrivi sets, any other failure by the caller's rollback.
    // Left to itself, psqlODBC at times skipped its statement savepoint and rolled the whole
    // transaction back on a duplicate key, so the retry with the next number found its
    // transaction gone.
    if (!testo.contains(QStringLiteral("Protocol="), Qt::CaseInsensitive)) {
        if (!testo.isEmpty() && !testo.endsWith(u';'))
            testo += u';';
        testo += QStringLiteral("Protocol=7.4-0");
    }
    c.tempoMassimo = TempoMassimoServer();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), c.nomeQt);
        db.setDatabaseName(TestoPerQtOdbc(testo));
        if (c.tempoMassimo > 0)
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(c.tempoMassimo));
        if (!db.open())
            throw ErroreDb(Motore::Odbc, db.lastError(), {}, QStringLiteral("ApriDb"));
    }
    impostaServer(c);
}

int DbConn::TempoMassimoServer()
{
    bool ok = false;
    const int secondi = qEnvironmentVariableIntValue("PN_DB_TEMPO_MASSIMO", &ok);
    return ok && secondi >= 0 ? secondi : 60;
}

void DbConn::SenzaTempoMassimo(const QString &chiave, bool senza)
{
    Connessione &c = conn(chiave);
    if (c.motore != Motore::Odbc || c.tempoMassimo <= 0 || c.senzaLimite == senza)
        return;
    c.senzaLimite = senza;
    // As every setting of the connection, a failure is ignored; a connection made again takes
    // the setting of the moment.
    if (c.persa)
        return;
    try {
        eseguiSemplice(c, c.dialetto->TempoMassimoIstruzione(senza ? 0 : c.tempoMassimo));
    } catch (const ErroreVb &) { }
}

void DbConn::AggiornaStatistiche(const QString &chiave)
{
    Connessione &c = conn(chiave);
    if (c.motore != Motore::Sqlite || !scrivibile(c.nome))
        return;
    try {
        QSqlQuery q(QSqlDatabase::database(c.nomeQt, false));
        const bool nessuna
            = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"))
            && q.next() && q.value(0).toInt() == 0;
        q.finish();
        // A bounded sample of each index keeps the open quick on a large file. An engine older
        // than 3.46 refreshes at the open only what its connection has already read, so a file
        // with no statistics at all is sampled by ANALYZE, within the same bound.
        eseguiSemplice(c, QStringLiteral("PRAGMA analysis_limit=400"));
        eseguiSemplice(c, nessuna ? QStringLiteral("ANALYZE") : QStringLiteral("PRAGMA optimize=0x10002"));
    } catch (const ErroreVb &) { }
}

void DbConn::impostaServer(Connessione &c)
{
    // The socket of a link made again is another one.
    c.presa = {};
    // A link that reads quoted text otherwise is not used: the next statement connects again.
    if (const QString letterale = c.dialetto->TestoLetterale(); !letterale.isEmpty()) {
        try {
            eseguiSemplice(c, letterale);
        } catch (const ErroreVb &) {
            c.persa = true;
            throw;
        }
    }
    QStringList impostazioni = c.dialetto->DopoApertura();
    if (c.tempoMassimo > 0)
        impostazioni << c.dialetto->TempoMassimoIstruzione(c.senzaLimite ? 0 : c.tempoMassimo);
    for (const QString &sql : impostazioni) {
        try {
            eseguiSemplice(c, sql);
        } catch (const ErroreVb &) { }
    }
    // The socket of the link, for the watchdog of the calls.
    const QString porte = c.dialetto->PorteCollegamento();
    if (c.tempoMassimo <= 0 || porte.isEmpty())
        return;
    QSqlQuery q(QSqlDatabase::database(c.nomeQt, false));
    if (q.exec(porte) && q.next())
        c.presa = TrovaPresa(q.value(0).toInt(), q.value(1).toInt());
}

DbConn::Operazione::Operazione(DbConn &conn)
    : conn_(conn)
{
    ++conn_.operazioni_;
}

DbConn::Operazione::~Operazione()
{
    if (--conn_.operazioni_ == 0)
        conn_.persaNellOperazione_ = false;
}

DbConn::Salvataggio::Salvataggio(DbConn &conn)
    : conn_(conn)
{
    ++conn_.salvataggi_;
}

DbConn::Salvataggio::~Salvataggio()
{
    --conn_.salvataggi_;
}

void DbConn::pronta(Connessione &c)
{
    if (!c.persa)
        return;
    if (persaNellOperazione_)
        throw c.perdita.value_or(ErroreVb(errori::ConnessioneOdbcFallita,
            FrasePerdita(false, c.tempoMassimo, false), QStringLiteral("DbConn")));
    // The transaction that the loss broke is gone with it: its statements fail as the first did
    // until it is rolled back.
    if (c.profondita > 0)
        throw c.perdita.value_or(ErroreVb(errori::ConnessioneOdbcFallita,
            FrasePerdita(false, c.tempoMassimo, false), QStringLiteral("DbConn")));
    chiudiLetture(c,
        ErroreVb(errori::ConnessioneOdbcFallita,
            QStringLiteral("La connessione al server del database si è interrotta: la lettura in corso non "
                           "può proseguire. Ripetere l'operazione."),
            QStringLiteral("DbConn")));
    c.preparate.clear();
    QSqlDatabase db = QSqlDatabase::database(c.nomeQt, false);
    db.close();
    if (!db.open()) {
        ++collegamentiPersi_;
        throw ErroreVb(errori::ConnessioneOdbcFallita,
            FraseConDettaglio(
                QStringLiteral("Impossibile ricollegarsi al server del database: l'operazione non "
                               "è stata eseguita. Riprovare più tardi."),
                TestoDelMotore(db.lastError(), {})),
            QStringLiteral("ApriDb"));
    }
    c.persa = false;
    c.perdita.reset();
    impostaServer(c);
}

uint64_t IstruzioniInviate()
{
    return istruzioniInviate.load(std::memory_order_relaxed);
}

bool DbConn::alServer(Connessione &c, const std::function<bool()> &chiamata)
{
    c.scaduta = false;
    if (!c.presa.valida() || c.senzaLimite)
        return chiamata();
    Sorveglianza guardia(
        c.presa, std::chrono::milliseconds(static_cast<qint64>(c.tempoMassimo) * 1000 + MargineSorveglianza));
    const bool fatto = chiamata();
    c.scaduta = guardia.scattata();
    return fatto;
}

ErroreVb DbConn::errore(
    Connessione &c, const QSqlError &e, const QString &stato, const QString &sql, bool conferma)
{
    ErroreVb base = ErroreDb(c.motore, e, stato, sql);
    if (c.motore != Motore::Odbc || (!c.scaduta && base.numero != errori::ConnessioneOdbcFallita))
        return base;
    const bool soloLettura
        = !conferma && c.profondita == 0 && operazioni_ == 0 && salvataggi_ == 0 && SoloLettura(sql);
    const QString frase = soloLettura ? FraseLetturaPersa(c.scaduta, c.tempoMassimo)
                                      : FrasePerdita(c.scaduta, c.tempoMassimo, conferma);
    ErroreVb perdita(c.scaduta ? errori::TempoScaduto : errori::ConnessioneOdbcFallita,
        FraseConDettaglio(frase, TestoDelMotore(e, stato)), sql);
    c.persa = true;
    c.perdita = perdita;
    ++collegamentiPersi_;
    if (operazioni_ > 0)
        persaNellOperazione_ = true;
    return perdita;
}

Lettura::ErroreLettura DbConn::erroreLettura(Connessione &c, const QString &sql)
{
    // The connection outlives its readings: it finishes them before it goes.
    return [this, &c, sql](const QSqlQuery &q) { return errore(c, q, TestoPerDatabase(sql)); };
}

void DbConn::verificaColonne(Connessione &c, const QSqlQuery &q, const QString &sql)
{
    if (c.motore != Motore::Odbc || !q.isSelect())
        return;
    if (!ColonneDescritte(q.record()))
        throw errore(c, ErroreColonneSenzaNome(), QString(), TestoPerDatabase(sql));
}

ErroreVb DbConn::errore(Connessione &c, const QSqlQuery &q, const QString &sql)
{
    return errore(c, q.lastError(), c.motore == Motore::Odbc ? SqlStateOdbc(q) : QString(), sql);
}

void DbConn::ChiudiDb(const QString &chiave)
{
    auto it = connessioni_.find(chiave.toLower());
    if (it == connessioni_.end())
        return;
    const QString nomeQt = it->second->nomeQt;
    chiudiLetture(*it->second,
        ErroreVb(errori::OperazioneNonValida,
            QStringLiteral(
                "La connessione al database è stata chiusa: la lettura in corso non può proseguire."),
            QStringLiteral("DbConn")));
    ultima_ = nullptr;
    // The statements kept go with it, before the connection.
    connessioni_.erase(it);
    {
        QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
        if (db.isOpen()) {
            // An open transaction dies with its connection: nothing half-written stays.
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nomeQt);
}

void DbConn::ChiudiTutto()
{
    while (!connessioni_.empty())
        ChiudiDb(connessioni_.begin()->second->chiave);
}

void DbConn::eseguiSemplice(Connessione &c, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(c.nomeQt, false));
    // Nothing scrolls a statement that returns no rows: the driver is not asked for a static
    // cursor.
    q.setForwardOnly(true);
    contaIstruzione();
    if (!alServer(c, [&] { return q.exec(sql); }))
        throw errore(c, q, sql);
}

void DbConn::posaSavepoint(Connessione &c)
{
    if (c.savepoint.empty() || c.savepoint.back() != 0)
        return;
    const auto primo = std::find(c.savepoint.begin(), c.savepoint.end(), 0);
    const int livello = static_cast<int>(primo - c.savepoint.begin()) + 1;
    eseguiSemplice(c, QStringLiteral("SAVEPOINT pn_liv%1").arg(livello));
    std::fill(primo, c.savepoint.end(), livello);
}

int32_t DbConn::eseguiScrittura(
    Connessione &c, const QString &sql, QSqlQuery &q, bool ritentabile, const std::function<bool()> &esegui)
{
    // A savepoint costs two more round trips: only a write that may be tried again pays them.
    const bool savepoint
        = (ritentabile || savepointSempre_) && c.profondita > 0 && c.dialetto->SavepointPerIstruzione();
    if (savepoint)
        eseguiSemplice(c, QStringLiteral("SAVEPOINT pn_istr"));
    contaIstruzione();
    if (!alServer(c, esegui)) {
        ErroreVb errore = this->errore(c, q, TestoPerDatabase(sql));
        q.finish();
        if (savepoint && !c.persa) {
            // Undo the failed statement alone; the transaction goes on as on a file.
            try {
                eseguiSemplice(c, QStringLiteral("ROLLBACK TO SAVEPOINT pn_istr"));
                eseguiSemplice(c, QStringLiteral("RELEASE SAVEPOINT pn_istr"));
            } catch (const ErroreVb &) { }
        }
        c.dao.righeToccate_ = 0;
        throw errore;
    }
    const int righe = q.numRowsAffected();
    q.finish();
    if (savepoint && DaRilasciare(c.motore, c.savepointLasciati))
        eseguiSemplice(c, QStringLiteral("RELEASE SAVEPOINT pn_istr"));
    c.dao.righeToccate_ = righe < 0 ? 0 : righe;
    return c.dao.righeToccate_;
}

void DbConn::RichiediUnitaDiLavoroPredefinito(bool richiesta)
{
    unitaRichiesta() = richiesta;
}

bool DbConn::UnitaDiLavoroRichiesta() const
{
    return unitaRichiesta_.value_or(unitaRichiesta());
}

void DbConn::RichiediTenutaPredefinito(bool richiesta)
{
    tenutaRichiesta() = richiesta;
}

void DbConn::SegnaTenuta(const QString &chiave)
{
    Connessione &c = conn(chiave);
    if (c.profondita > 0)
        c.tenuta = true;
}

void DbConn::controllaUnita(const Connessione &c, const QString &sql) const
{
    if (c.profondita == 0 && UnitaDiLavoroRichiesta())
        throw ErroreVb(errori::OperazioneNonValida,
            QStringLiteral("Scrittura fuori da un'unità di lavoro: ") + TestoPerDatabase(sql),
            QStringLiteral("DbConn"));
    if (c.profondita > 0 && !c.tenuta && tenutaRichiesta_.value_or(tenutaRichiesta()) && ScriveCopiaDiLavoro(sql))
        throw ErroreVb(errori::OperazioneNonValida,
            QStringLiteral("Scrittura della copia di lavoro senza il controllo del blocco: ") + TestoPerDatabase(sql),
            QStringLiteral("DbConn"));
}

int32_t DbConn::Scrivi(const QString &chiave, const QString &testo, bool ritentabile)
{
    const QString sql = TestoPerDatabase(testo);
    Connessione &c = conn(chiave);
    controllaUnita(c, sql);
    pronta(c);
    posaSavepoint(c);
    QSqlQuery q(QSqlDatabase::database(c.nomeQt, false));
    q.setForwardOnly(true);
    return eseguiScrittura(c, sql, q, ritentabile, [&] { return q.exec(sql); });
}

std::shared_ptr<QSqlQuery> DbConn::preparata(Connessione &c, const QString &testo)
{
    const uint64_t adesso = ++c.orologio;
    const auto giaPreparata = [&](const QString &sql) -> std::shared_ptr<QSqlQuery> {
        auto it = c.preparate.find(sql);
        if (it == c.preparate.end())
            return nullptr;
        it->uso = adesso;
        // A statement still being read by a caller is not run again under it: the rare nested
        // read of the same text gets one of its own.
        if (it->q.use_count() != 1)
            return nullptr;
        if (c.motore != Motore::Sqlite && ++it->esecuzioni > EsecuzioniPerPreparazione) {
            c.preparate.erase(it);
            return nullptr;
        }
        return it->q;
    };
    // A text found as it is needs no mending: the texts kept are mended ones, which mending
    // leaves as they are. Long texts read again and again are not scanned at every call.
    if (std::shared_ptr<QSqlQuery> q = giaPreparata(testo))
        return q;
    const QString sql = TestoPerDatabase(testo);
    if (sql != testo)
        if (std::shared_ptr<QSqlQuery> q = giaPreparata(sql))
            return q;
    auto q = std::make_shared<QSqlQuery>(QSqlDatabase::database(c.nomeQt, false));
    q->setForwardOnly(true);
    // Decimal columns come back as their exact text, not through a double: an amount of
    // fifteen significant digits is read as it was written.
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!alServer(c, [&] { return q->prepare(sql); }))
        throw errore(c, *q, sql);
    if (c.preparate.contains(sql))
        return q;
    if (c.preparate.size() >= MassimoPreparate) {
        auto vecchia = c.preparate.begin();
        for (auto it = c.preparate.begin(); it != c.preparate.end(); ++it)
            if (it->uso < vecchia->uso)
                vecchia = it;
        c.preparate.erase(vecchia);
    }
    c.preparate.insert(sql, Connessione::Preparata { q, adesso });
    return q;
}

void DbConn::dimenticaPreparate(const QString &chiave)
{
    auto it = connessioni_.find(chiave.toLower());
    if (it != connessioni_.end())
        it->second->preparate.clear();
}

int32_t DbConn::ScriviLegato(
    const QString &chiave, const QString &testo, const QVariantList &valori, bool ritentabile)
{
    Connessione &c = conn(chiave);
    const std::shared_ptr<QSqlQuery> preparata = scritturaLegata(c, testo, valori);
    QSqlQuery &q = *preparata;
    return eseguiScrittura(c, testo, q, ritentabile, [&] { return q.exec(); });
}

std::shared_ptr<QSqlQuery> DbConn::scritturaLegata(
    Connessione &c, const QString &testo, const QVariantList &valori)
{
    // The text is mended only where it is prepared, or shown in an error: a statement run again
    // and again is not scanned at every call.
    controllaUnita(c, testo);
    pronta(c);
    posaSavepoint(c);
    std::shared_ptr<QSqlQuery> q = preparata(c, testo);
    lega(*q, valori);
    return q;
}

QList<QVariantList> DbConn::ScriviRestituendo(
    const QString &chiave, const QString &testo, const QVariantList &valori)
{
    Connessione &c = conn(chiave);
    const std::shared_ptr<QSqlQuery> preparata = scritturaLegata(c, testo, valori);
    QSqlQuery &q = *preparata;
    QList<QVariantList> righe;
    // The rows are fetched inside the call, under the watchdog: a link lost while they come fails
    // the write, never shortens its answer.
    eseguiScrittura(c, testo, q, false, [&] {
        if (!q.exec())
            return false;
        while (q.next()) {
            QVariantList riga;
            const int colonne = q.record().count();
            riga.reserve(colonne);
            for (int i = 0; i < colonne; ++i)
                riga << q.value(i);
            righe << riga;
        }
        return !q.lastError().isValid();
    });
    c.dao.righeToccate_ = static_cast<int32_t>(righe.size());
    return righe;
}

QSqlQuery DbConn::Interroga(const QString &chiave, const QString &testo)
{
    const QString sql = TestoPerDatabase(testo);
    Connessione &c = conn(chiave);
    pronta(c);
    posaSavepoint(c);
    QSqlQuery q(QSqlDatabase::database(c.nomeQt, false));
    q.setForwardOnly(true);
    contaIstruzione();
    if (!alServer(c, [&] { return q.exec(sql); }))
        throw errore(c, q, sql);
    return q;
}

Lettura DbConn::Leggi(const QString &chiave, const QString &testo, const QVariantList &valori, bool conserva)
{
    Connessione &c = conn(chiave);
    pronta(c);
    posaSavepoint(c);
    if (!conserva && valori.isEmpty()) {
        const QString sql = TestoPerDatabase(testo);
        auto q = std::make_shared<QSqlQuery>(QSqlDatabase::database(c.nomeQt, false));
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        contaIstruzione();
        if (!alServer(c, [&] { return q->exec(sql); }))
            throw errore(c, *q, sql);
        verificaColonne(c, *q, sql);
        return Lettura(std::move(q), c.letture, erroreLettura(c, sql));
    }
    std::shared_ptr<QSqlQuery> q = conserva ? preparata(c, testo) : nullptr;
    if (!q) {
        const QString sql = TestoPerDatabase(testo);
        q = std::make_shared<QSqlQuery>(QSqlDatabase::database(c.nomeQt, false));
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!alServer(c, [&] { return q->prepare(sql); }))
            throw errore(c, *q, sql);
    }
    lega(*q, valori);
    contaIstruzione();
    if (!alServer(c, [&] { return q->exec(); })) {
        const QString sql = TestoPerDatabase(testo);
        ErroreVb errore = this->errore(c, *q, sql);
        q->finish();
        // A plan the server no longer accepts (its table changed under it) is prepared anew
        // next time.
        c.preparate.remove(sql);
        throw errore;
    }
    try {
        verificaColonne(c, *q, testo);
    } catch (const ErroreVb &) {
        q->finish();
        c.preparate.remove(TestoPerDatabase(testo));
        throw;
    }
    return Lettura(std::move(q), c.letture, erroreLettura(c, testo));
}

void DbConn::EseguiSql(const QString &chiave, const QString &sql, int32_t)
{
    Scrivi(chiave, sql);
}

void DbConn::IniziaTrans(const QString &chiave)
{
    Connessione &c = conn(chiave);
    pronta(c);
    if (c.profondita == 0) {
        c.savepointLasciati = 0;
        c.savepoint.clear();
        c.tenuta = false;
        if (c.motore == Motore::Sqlite) {
            // Take the write lock at once: two instances never both hold a read lock they
            // then both want to turn into a write lock.
            try {
                eseguiSemplice(c, QStringLiteral("BEGIN IMMEDIATE"));
            } catch (ErroreVb &e) {
                // Named as on the server: the operator reads the routine, not the statement.
                e.fonte = QStringLiteral("IniziaTransazione");
                throw;
            }
        } else {
            QSqlDatabase db = QSqlDatabase::database(c.nomeQt, false);
            contaIstruzione();
            if (!alServer(c, [&] { return db.transaction(); }))
                throw errore(c, db.lastError(), SqlStateOdbc(db), QStringLiteral("IniziaTransazione"));
        }
    } else {
        // Set with the first statement of the level: a level that runs none costs nothing.
        c.savepoint.push_back(0);
    }
    ++c.profondita;
}

void DbConn::ConfermaTrans(const QString &chiave)
{
    Connessione &c = conn(chiave);
    if (c.profondita == 0)
        throw ErroreVb(errori::SenzaTransazione,
            QStringLiteral("Si è tentato di confermare o annullare senza avere iniziato una transazione."),
            QStringLiteral("ConfermaTransazione"));
    pronta(c);
    if (c.profondita == 1 && c.incompleta > 0) {
        AnnullaTrans(chiave);
        throw ErroreVb(errori::SenzaTransazione,
            QStringLiteral("Un'operazione non è stata completata: nessuna modifica è stata salvata."),
            QStringLiteral("ConfermaTransazione"));
    }
    if (c.profondita == 1) {
        if (c.motore == Motore::Sqlite) {
            eseguiSemplice(c, QStringLiteral("COMMIT"));
        } else {
            QSqlDatabase db = QSqlDatabase::database(c.nomeQt, false);
            contaIstruzione();
            if (!alServer(c, [&] { return db.commit(); }))
                throw errore(c, db.lastError(), SqlStateOdbc(db), QString::fromLatin1(FonteConferma), true);
        }
    } else {
        // A savepoint shared with the enclosing level stays for it.
        const int livello = c.profondita - 1;
        if (c.savepoint.back() == livello && DaRilasciare(c.motore, c.savepointLasciati))
            eseguiSemplice(c, QStringLiteral("RELEASE SAVEPOINT pn_liv%1").arg(livello));
        c.savepoint.pop_back();
        // What was left unfinished now belongs to the enclosing level.
        c.incompleta = std::min(c.incompleta, c.profondita - 1);
    }
    --c.profondita;
}

void DbConn::SegnaIncompleta(const QString &chiave)
{
    Connessione &c = conn(chiave);
    if (c.profondita == 0)
        return;
    c.incompleta = c.incompleta == 0 ? c.profondita : std::min(c.incompleta, c.profondita);
}

void DbConn::AnnullaTrans(const QString &chiave)
{
    Connessione &c = conn(chiave);
    if (c.profondita == 0)
        return;
    if (c.profondita == 1) {
        // Whatever happens, the transaction is over for this side: a failed rollback on a
        // broken connection leaves nothing committed either.
        c.profondita = 0;
        c.incompleta = 0;
        // A lost link took the transaction with it on the server.
        if (c.persa)
            return;
        if (c.motore == Motore::Sqlite) {
            try {
                eseguiSemplice(c, QStringLiteral("ROLLBACK"));
            } catch (const ErroreVb &e) {
                if (!NessunaTransazioneAttiva(e))
                    throw;
            }
        } else {
            QSqlDatabase db = QSqlDatabase::database(c.nomeQt, false);
            contaIstruzione();
            if (!alServer(c, [&] { return db.rollback(); })) {
                ErroreVb e
                    = errore(c, db.lastError(), SqlStateOdbc(db), QStringLiteral("AnnullaTransazione"));
                if (!c.persa)
                    throw e;
            }
        }
        return;
    }
    const int livello = c.profondita - 1;
    const int posato = c.savepoint.back();
    c.savepoint.pop_back();
    // The savepoint takes back whatever was left unfinished inside it.
    if (c.incompleta >= c.profondita)
        c.incompleta = 0;
    --c.profondita;
    // A level whose savepoint was never set ran no statement: there is nothing to take back.
    if (c.persa || posato == 0)
        return;
    const QString sp = QStringLiteral("pn_liv%1").arg(posato);
    eseguiSemplice(c, QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
    // A savepoint shared with the enclosing level stays for it.
    if (posato == livello)
        eseguiSemplice(c, QStringLiteral("RELEASE SAVEPOINT ") + sp);
}

} // namespace pn
