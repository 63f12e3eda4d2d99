/*
 * Measures the program's way of a job against one or more floors and looks after the company
 * databases the measures run on. Registra ties a benchmark body to each engine; AziendaDi gives a
 * body its company, created and filled at the first request and then handed out again from a map
 * shared by the whole process. Confronta runs the timed functions and Riporta turns the medians
 * into counters. Libera empties the map, so a company reference must not be used after it.
 */
#include "Banco.h"

#include "platform/db/Schema.h"
#include "platform/db/Transazioni.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

namespace pn::banco {

namespace {

// Sorts its own copy, so the caller's vector keeps its order. An even count averages the two
// middle values: {4, 1, 3, 2} gives 2.5, {3, 1, 2} gives 2, and an empty vector gives 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The host the engines ask for the user and the company parameters; it records nothing, so the
// program side pays no more than it would in use.
class HostBanco final : public MenuClient
{
public:
    void Manutenzione(Azienda &a, const QString &tabella)
    {
        if (a.server)
            a.conn.Interroga(a.chiave, QStringLiteral("VACUUM ANALYZE ") + tabella);
    }

    void Registra(const QString &, const QString &, const QString &) override { }
    void Sgancia() override { }
    QVariant InviaComando(const QString &, const QString &, const QVariant &) override { return 1; }
    void LanciaComando(const QString &, const QString &) override { }
    void LanciaComandoA(const QVariant &, const QString &, const QVariant &) override { }
    QVariant StatoMenu(const QString &, int16_t) override { return {}; }
    QVariant AttivaProgramma(const QString &) override { return {}; }
    void CedeControllo(const QString &) override { }
    void RestituisciAlChiamante(const QString &, const QString &, const QString &) override { }
    QVariant Attiva(const QString &) override { return {}; }
    void RegistraFinestra(const QString &, const QString &, const QString &) override { }
    void ChiudeFinestra(const QString &) override { }
    QDate DataLavoro() override { return QDate(2026, 3, 15); }
    QString FileIniPrincipale() override { return {}; }
    InfoLancio DatiLancio() override { return {}; }
    QString NomeTerminale() override { return QStringLiteral("BANCO"); }
    QString UtenteMenu() override { return QStringLiteral("banco"); }
    QVariant LeggiParMenu(const QString &nome, const QVariant &predefinito) override
    {
        // Names are lower-cased both here and on writing, so a parameter is found whatever its
        // case.
        return parametri.value(nome.toLower(), predefinito);
    }
    void ScriviParMenu(const QString &nome, const QString &, const QVariant &valore) override
    {
        parametri.insert(nome.toLower(), valore);
    }
    QVariant LeggiParScambio(const QString &, int16_t, bool) override { return {}; }
    void ScriviParScambio(const QString &, int16_t, bool, const QVariant &) override { }

    QHash<QString, QVariant> parametri;
};

// Points an ODBC text at another database, matching the key in any case. With "b",
// "Server=h;database=a;Port=1" becomes "Server=h;Database=b;Port=1", the captured semicolon being
// put back by \1, while "Server=h", which has no such entry, becomes "Server=h;Database=b".
QString conDatabase(const QString &testo, const QString &database)
{
    static const QRegularExpression re(QStringLiteral("(?i)(^|;)\\s*Database\\s*=[^;]*"));
    QString t = testo;
    if (re.match(t).hasMatch())
        return t.replace(re, QStringLiteral("\\1Database=") + database);
    return t + (t.endsWith(u';') ? QString() : QStringLiteral(";")) + QStringLiteral("Database=") + database;
}

void eseguiAdmin(const QString &testo, const QString &sql)
{
    // Connects to the database that testo itself names: PostgreSQL refuses to drop the database a
    // session is connected to.
    DbConn admin;
    // Databases are created and dropped outside any transaction, as the server requires.
    admin.RichiediUnitaDiLavoro(false);
    admin.EseguiSql(admin.ApriDb(QStringLiteral("ODBC;") + testo), sql);
}

// Where a database of the run lives, and how it goes away.
struct Posto
{
    std::unique_ptr<QTemporaryDir> cartella; // SQLite
    QString nomeServer; // PostgreSQL
    // Declared last, hence destroyed first: the company goes before QTemporaryDir deletes the
    // folder that holds its file.
    std::unique_ptr<Azienda> azienda;
};

std::map<std::string, Posto> &posti()
{
    static std::map<std::string, Posto> p;
    return p;
}

} // namespace

DatabaseServerBanco::DatabaseServerBanco(const QString &testo, const QString &nome, const QString &modello)
    : testo_(testo)
    , nome_(nome)
    , connessione_(QStringLiteral("ODBC;") + conDatabase(testo, nome))
{
    eseguiAdmin(testo_, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome_));
    eseguiAdmin(testo_,
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
            .arg(nome_, modello.isEmpty() ? QStringLiteral("template0") : modello));
    // A copy brings its model's tables along; only a database made from template0 still needs the
    // schema.
    if (!modello.isEmpty())
        return;
    try {
        CreaDatabaseAzienda(connessione_);
    } catch (...) {
        // No destructor runs for an object whose constructor threw, so the new database is dropped
        // here before the error goes on.
        eseguiAdmin(testo_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
        throw;
    }
}

DatabaseServerBanco::~DatabaseServerBanco()
{
    try {
        eseguiAdmin(testo_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
    } catch (...) {
        // The throwaway server goes at the end of the run anyway.
    }
}

double SecondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

Esito Confronta(const Misura &programma, const Misura &pavimento, int coppie)
{
    return Confronta(programma, std::vector<Misura> { pavimento }, coppie).front();
}

// Each side runs coppie + 1 times, the first result being thrown away. The ratio is taken within
// each round and only then reduced to a median, so it can differ from the ratio of the medians:
// program 2, 4, 9 against floor 1, 4, 3 gives ratios 2, 1, 3 and a median of 2, whereas 4 / 3
// would be about 1.33.
std::vector<Esito> Confronta(const Misura &programma, const std::vector<Misura> &pavimenti, int coppie)
{
    programma();
    for (const Misura &m : pavimenti)
        m();
    std::vector<double> p;
    std::vector<std::vector<double>> f(pavimenti.size()), r(pavimenti.size());
    for (int i = 0; i < coppie; ++i) {
        double a = 0;
        std::vector<double> b(pavimenti.size());
        // With two floors, even rounds run program, first, second; odd rounds run first, second,
        // program.
        if (i % 2 == 0)
            a = programma();
        for (size_t k = 0; k < pavimenti.size(); ++k)
            b[k] = pavimenti[k]();
        if (i % 2 != 0)
            a = programma();
        p.push_back(a);
        for (size_t k = 0; k < pavimenti.size(); ++k) {
            f[k].push_back(b[k]);
            r[k].push_back(b[k] > 0 ? a / b[k] : 0);
        }
    }
    std::vector<Esito> esiti;
    for (size_t k = 0; k < pavimenti.size(); ++k)
        esiti.push_back({ mediana(p), mediana(f[k]), mediana(r[k]), coppie });
    return esiti;
}

// Sets counters only: the caller hands the program's median to SetIterationTime, as
// ConfrontaCollegate does. The ratio has no unit, so it is not scaled.
void Riporta(benchmark::State &state, const Esito &esito, double scala)
{
    state.counters["programma"] = esito.programma * scala;
    state.counters["pavimento"] = esito.pavimento * scala;
    state.counters["rapporto"] = esito.rapporto;
    state.counters["coppie"] = esito.coppie;
    state.counters["carico"] = Carico();
}

void RiportaPavimento(benchmark::State &state, const Esito &esito, const std::string &nome, double scala)
{
    state.counters["pavimento" + nome] = esito.pavimento * scala;
    state.counters["rapporto" + nome] = esito.rapporto;
}

int16_t SinkBanco::Mostra(const RichiestaMessaggio &r)
{
    throw std::runtime_error("messaggio inatteso: " + r.testo.toStdString());
}

double Carico()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The first field is the one-minute average: "0.52 0.58 0.59 1/467 999" gives 0.52. A file
    // that cannot be opened gives -1, which no real load can be.
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 0).toDouble();
}

std::vector<MotoreBanco> Motori()
{
    std::vector<MotoreBanco> m { { "sqlite", false } };
    if (!qEnvironmentVariable("PN_TEST_ODBC").trimmed().isEmpty())
        m.push_back({ "postgres", true });
    return m;
}

AiutiBanco::AiutiBanco(Azienda &a)
{
    QWidget *principale = nullptr;
    MenuClient *host = a.host.get();
    Contesto *contesto = &a.ctx;
    lib_.Inizializza(principale, host, contesto, a.conn, a.chiave, &a.conn.DatabaseDao(a.chiave), 0xFFFFFF,
        255, QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));
    ggAziAiuti = &lib_;
}

AiutiBanco::~AiutiBanco()
{
    // Cleared only while it still points here, so the pointer set by a later instance survives.
    if (ggAziAiuti == &lib_)
        ggAziAiuti = nullptr;
}

// The key joins engine and name, so "sqlite/x" and "sqlite-shm/x" are two companies. On a repeated
// request riempi is ignored. A new company enters the map only after riempi has returned, so one
// whose filling threw is never handed out.
Azienda &AziendaDi(const MotoreBanco &motore, const std::string &nome, const Riempimento &riempi)
{
    const std::string chiave = motore.nome + "/" + nome;
    auto it = posti().find(chiave);
    if (it != posti().end())
        return *it->second.azienda;
    Posto posto;
    QString connessione;
    if (motore.server) {
        const QString testo = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
        // The process id keeps runs side by side apart: process 4711 asking for "vendite" gets
        // pn_banco_4711_vendite. The name goes unquoted into the SQL, where PostgreSQL folds it to
        // lower case, but as written into the connection text, so nome must be lower-case letters,
        // digits and underscores.
        posto.nomeServer = QStringLiteral("pn_banco_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QString::fromStdString(nome));
        eseguiAdmin(testo, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(posto.nomeServer));
        eseguiAdmin(testo, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(posto.nomeServer));
        connessione = QStringLiteral("ODBC;") + conDatabase(testo, posto.nomeServer);
    } else {
        posto.cartella = motore.memoria
            ? std::make_unique<QTemporaryDir>(CartellaInMemoria() + QStringLiteral("/pn-banco-XXXXXX"))
            : std::make_unique<QTemporaryDir>();
        connessione = posto.cartella->filePath(QStringLiteral("azienda.sqlite"));
    }
    CreaDatabaseAzienda(connessione);
    // On the heap because ApriAzienda stores addresses of its members in its context: moving the
    // Posto into the map moves only the pointer, and the addresses hold.
    posto.azienda = std::make_unique<Azienda>();
    Azienda &a = *posto.azienda;
    ApriAzienda(a, connessione);
    if (riempi)
        riempi(a);
    return *posti().emplace(chiave, std::move(posto)).first->second.azienda;
}

void ApriAzienda(Azienda &a, const QString &nome)
{
    a.nome = nome;
    a.server = ConnessioneOdbc(nome);
    a.chiave = a.conn.ApriDb(nome);
    a.host = std::make_unique<HostBanco>();
    a.ctx.conn = &a.conn;
    a.ctx.gsConnessione = a.chiave;
    a.ctx.ggMenuClient = a.host.get();
}

void Libera()
{
    const QString testo = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
    for (auto &[nome, posto] : posti()) {
        // The company is closed before its database is dropped. A failed drop is swallowed so that
        // the remaining databases still get their turn; the SQLite folders go with the clear()
        // below.
        posto.azienda.reset();
        if (!posto.nomeServer.isEmpty()) {
            try {
                eseguiAdmin(
                    testo, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(posto.nomeServer));
            } catch (...) { }
        }
    }
    posti().clear();
}

void Esegui(Azienda &a, const QString &sql)
{
    Transazione t(a.conn, a.chiave);
    a.conn.EseguiSql(a.chiave, sql);
    t.conferma();
}

void Manutenzione(Azienda &a, const QString &tabella)
{
    if (a.server)
        a.conn.Interroga(a.chiave, QStringLiteral("VACUUM ANALYZE ") + tabella);
}

QSqlQuery Prepara(Azienda &a, const QString &sql)
{
    QSqlQuery q(a.conn.database(a.chiave));
    // Has to be set before the query runs; it spares the driver from keeping rows already passed.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error("istruzione non preparata: " + q.lastError().text().toStdString());
    return q;
}

int EseguiPreparata(QSqlQuery &q, const QVariantList &valori)
{
    for (int i = 0; i < valori.size(); ++i)
        q.bindValue(i, valori[i]);
    if (!q.exec())
        throw std::runtime_error("istruzione non riuscita: " + q.lastError().text().toStdString());
    return q.numRowsAffected();
}

namespace {

// The body and the engine are captured by value, since the benchmark runs after this call's
// references have gone. One iteration is enough because Confronta repeats the work itself, and
// with manual time the body must call SetIterationTime.
void registraMotore(const std::string &gruppo, const MotoreBanco &m,
    const std::function<void(benchmark::State &, const MotoreBanco &)> &corpo)
{
    benchmark::RegisterBenchmark(
        (gruppo + "/" + m.nome).c_str(), [corpo, m](benchmark::State &state) { corpo(state, m); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

void Registra(
    const std::string &gruppo, const std::function<void(benchmark::State &, const MotoreBanco &)> &corpo)
{
    for (const MotoreBanco &m : Motori())
        registraMotore(gruppo, m, corpo);
}

QString CartellaInMemoria()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QString();
}

void RegistraInMemoria(
    const std::string &gruppo, const std::function<void(benchmark::State &, const MotoreBanco &)> &corpo)
{
    // Without this check an empty folder would make AziendaDi build its path at the root of the
    // file system.
    if (!CartellaInMemoria().isEmpty())
        registraMotore(gruppo, { "sqlite-shm", false, true }, corpo);
}

} // namespace pn::banco
