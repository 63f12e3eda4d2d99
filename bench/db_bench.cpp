// 10,000 journal lines written in one transaction and read back, through the recordset manager
// and through raw prepared QSqlQuery inserts of the same rows, in the same run, on an SQLite
// company file. Reports both rates (lines per second) and their ratio.
//
// On the server named by PN_TEST_ODBC (skipped without it): journal lines written through the
// recordset manager in one transaction, once with a savepoint around every write and once with
// savepoints only around the writes marked as retried, next to the same rows by plain INSERT
// texts straight through the driver. Reports the three rates and their ratios.

#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Schema.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

using namespace pn;

namespace {

constexpr int Righe = 10000;

struct Riga
{
    int32_t rigReg;
    QString conto;
    QString dareAvere;
    Valuta importo;
    QString iva;
    QString descr;
    QDate dataDoc;
};

std::vector<Riga> righe(int quante = Righe)
{
    std::mt19937 gen(20260101); // fixed seed: the same lines every run
    std::uniform_int_distribution<int64_t> centesimi(1, 10'000'000);
    std::uniform_int_distribution<int> conto(1, 999);
    std::vector<Riga> r;
    r.reserve(static_cast<size_t>(quante));
    for (int i = 1; i <= quante; ++i)
        r.push_back({ i, QStringLiteral("%1").arg(conto(gen), 6, 10, QLatin1Char('0')),
            i % 2 ? QStringLiteral("D") : QStringLiteral("A"), Valuta::daDecimillesimi(centesimi(gen) * 100),
            i % 3 ? QStringLiteral("22") : QString(), QStringLiteral("Riga n. %1 dell'esercizio").arg(i),
            QDate(2026, 1, 1).addDays(i % 365) });
    return r;
}

double secondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// The recordset path: new row, columns by name, write; then a snapshot read of every line.
double conRecordset(DbConn &conn, const QString &chiave, const std::vector<Riga> &dati)
{
    const auto inizio = std::chrono::steady_clock::now();
    GestRecDat rs;
    conn.IniziaTrans(chiave);
    const QString k = rs.ApriRecDat(
        conn, chiave, {}, QStringLiteral("SELECT * FROM MovPnDett WHERE 1 = 0"), false, tiporecdat::Dynaset);
    for (const Riga &r : dati) {
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(k, QStringLiteral("NumReg"), 1);
        rs.ScriviCampo(k, QStringLiteral("RigReg"), r.rigReg);
        rs.ScriviCampo(k, QStringLiteral("RigLiv"), r.rigReg);
        rs.ScriviCampo(k, QStringLiteral("TipoPartita"), QStringLiteral("1"));
        rs.ScriviCampo(k, QStringLiteral("GruppoPartita"), QStringLiteral("01"));
        rs.ScriviCampo(k, QStringLiteral("MastroPartita"), QStringLiteral("02"));
        rs.ScriviCampo(k, QStringLiteral("ContoPartita"), r.conto);
        rs.ScriviCampo(k, QStringLiteral("DareAvere"), r.dareAvere);
        rs.ScriviCampo(k, QStringLiteral("ImportoMon"), QVariant::fromValue(r.importo));
        rs.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(r.importo));
        rs.ScriviCampo(k, QStringLiteral("Cambio"), 1.0);
        rs.ScriviCampo(k, QStringLiteral("Iva"), r.iva);
        rs.ScriviCampo(k, QStringLiteral("DescrAgg"), r.descr);
        rs.ScriviCampo(k, QStringLiteral("DataDoc"), r.dataDoc);
        rs.AggiornaRec(k);
    }
    conn.ConfermaTrans(chiave);
    const QString l = rs.ApriRecDat(conn, chiave, {},
        QStringLiteral("SELECT * FROM MovPnDett WHERE Anno = 2026 AND NumReg = 1"), false,
        tiporecdat::Snapshot);
    Valuta totale;
    int lette = 0;
    while (!rs.FineRecDat(l)) {
        totale += rs.LeggiCampo(l, QStringLiteral("Importo")).value<Valuta>();
        ++lette;
        rs.ProssimoRec(l);
    }
    benchmark::DoNotOptimize(totale);
    if (lette != Righe)
        throw std::runtime_error("righe lette col recordset: " + std::to_string(lette));
    return secondiDa(inizio);
}

// The raw path: one prepared insert with bound values; then a forward-only read.
double grezzo(DbConn &conn, const QString &chiave, const std::vector<Riga> &dati)
{
    const auto inizio = std::chrono::steady_clock::now();
    QSqlDatabase db = conn.database(chiave);
    conn.IniziaTrans(chiave);
    {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, "
                           "GruppoPartita, MastroPartita, "
                           "ContoPartita, DareAvere, ImportoMon, Importo, Cambio, Iva, DescrAgg, DataDoc) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Riga &r : dati) {
            q.addBindValue(2026);
            q.addBindValue(1);
            q.addBindValue(r.rigReg);
            q.addBindValue(r.rigReg);
            q.addBindValue(QStringLiteral("1"));
            q.addBindValue(QStringLiteral("01"));
            q.addBindValue(QStringLiteral("02"));
            q.addBindValue(r.conto);
            q.addBindValue(r.dareAvere);
            q.addBindValue(r.importo.toDouble());
            q.addBindValue(r.importo.toDouble());
            q.addBindValue(1.0);
            q.addBindValue(r.iva.isEmpty() ? QVariant() : QVariant(r.iva));
            q.addBindValue(r.descr);
            q.addBindValue(r.dataDoc.toString(Qt::ISODate));
            if (!q.exec())
                throw std::runtime_error("insert grezzo non riuscito");
        }
    }
    conn.ConfermaTrans(chiave);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 1"));
    double totale = 0;
    int lette = 0;
    const int colonna = q.record().indexOf(QStringLiteral("Importo"));
    while (q.next()) {
        totale += q.value(colonna).toDouble();
        ++lette;
    }
    benchmark::DoNotOptimize(totale);
    if (lette != Righe)
        throw std::runtime_error("righe lette grezze: " + std::to_string(lette));
    return secondiDa(inizio);
}

void BM_RigheMovimentoSqlite(benchmark::State &state)
{
    const std::vector<Riga> dati = righe();
    double tempoRecordset = 0;
    double tempoGrezzo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
        CreaDatabaseAzienda(file);
        DbConn conn;
        const QString chiave = conn.ApriDb(file);
        state.ResumeTiming();
        const double r = conRecordset(conn, chiave, dati);
        const double g = grezzo(conn, chiave, dati);
        tempoRecordset += r;
        tempoGrezzo += g;
        state.SetIterationTime(r);
        state.PauseTiming();
        conn.ChiudiTutto();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations()) * Righe;
    state.counters["righe_s_recordset"] = n / tempoRecordset;
    state.counters["righe_s_grezzo"] = n / tempoGrezzo;
    state.counters["rapporto"] = tempoRecordset / tempoGrezzo; // target: within 3
}

// --- the server ------------------------------------------------------------------------------------

// Fewer lines than on a file: each write is a round trip to the server.
constexpr int RigheServer = 2000;

QString conDatabase(const QString &testo, const QString &database)
{
    static const QRegularExpression re(QStringLiteral("(?i)(^|;)\\s*Database\\s*=[^;]*"));
    QString t = testo;
    if (re.match(t).hasMatch())
        return t.replace(re, QStringLiteral("\\1Database=") + database);
    return t + (t.endsWith(u';') ? QString() : QStringLiteral(";")) + QStringLiteral("Database=") + database;
}

// The recordset inserts of the lines, timed from the begin to the commit.
double inserisciConRecordset(DbConn &conn, const QString &chiave, const std::vector<Riga> &dati)
{
    GestRecDat rs;
    const QString k = rs.ApriRecDat(
        conn, chiave, {}, QStringLiteral("SELECT * FROM MovPnDett WHERE 1 = 0"), false, tiporecdat::Dynaset);
    const auto inizio = std::chrono::steady_clock::now();
    conn.IniziaTrans(chiave);
    for (const Riga &r : dati) {
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(k, QStringLiteral("NumReg"), 1);
        rs.ScriviCampo(k, QStringLiteral("RigReg"), r.rigReg);
        rs.ScriviCampo(k, QStringLiteral("RigLiv"), r.rigReg);
        rs.ScriviCampo(k, QStringLiteral("TipoPartita"), QStringLiteral("1"));
        rs.ScriviCampo(k, QStringLiteral("GruppoPartita"), QStringLiteral("01"));
        rs.ScriviCampo(k, QStringLiteral("MastroPartita"), QStringLiteral("02"));
        rs.ScriviCampo(k, QStringLiteral("ContoPartita"), r.conto);
        rs.ScriviCampo(k, QStringLiteral("DareAvere"), r.dareAvere);
        rs.ScriviCampo(k, QStringLiteral("ImportoMon"), QVariant::fromValue(r.importo));
        rs.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(r.importo));
        rs.ScriviCampo(k, QStringLiteral("Cambio"), 1.0);
        rs.ScriviCampo(k, QStringLiteral("Iva"), r.iva);
        rs.ScriviCampo(k, QStringLiteral("DescrAgg"), r.descr);
        rs.ScriviCampo(k, QStringLiteral("DataDoc"), r.dataDoc);
        rs.AggiornaRec(k);
    }
    conn.ConfermaTrans(chiave);
    return secondiDa(inizio);
}

// The floor: one INSERT text per line, the values as the typed formatter writes them, run
// straight through the driver in the same kind of transaction.
double inserisciGrezzo(DbConn &conn, const QString &chiave, const std::vector<Riga> &dati)
{
    const Utilita &u = ggUtil();
    QSqlDatabase db = conn.database(chiave);
    const auto inizio = std::chrono::steady_clock::now();
    conn.IniziaTrans(chiave);
    for (const Riga &r : dati) {
        const QString sql
            = QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio, Iva, DescrAgg, "
                "DataDoc) VALUES (2026, 1, %1, %1, '1', '01', '02', %2, %3, %4, %4, 1, %5, %6, %7)")
                  .arg(u.FormatSql(r.rigReg, tiposql::Lungo), u.FormatSql(r.conto, tiposql::Testo),
                      u.FormatSql(r.dareAvere, tiposql::Testo),
                      u.FormatSql(QVariant::fromValue(r.importo), tiposql::Importo),
                      r.iva.isEmpty() ? QStringLiteral("NULL") : u.FormatSql(r.iva, tiposql::Testo),
                      u.FormatSql(r.descr, tiposql::Testo), u.FormatSql(r.dataDoc, tiposql::Data));
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error("insert grezzo non riuscito: " + q.lastError().text().toStdString());
    }
    conn.ConfermaTrans(chiave);
    return secondiDa(inizio);
}

// A company database of its own on the server for the run, dropped at the end.
class DatabaseServer
{
public:
    explicit DatabaseServer(const QString &testo)
        : testo_(testo)
        , nome_(QStringLiteral("pn_bench_%1").arg(QCoreApplication::applicationPid()))
    {
        eseguiAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome_));
        eseguiAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(nome_));
        CreaDatabaseAzienda(connessione());
    }
    ~DatabaseServer()
    {
        try {
            eseguiAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
        } catch (...) { }
    }
    QString connessione() const { return QStringLiteral("ODBC;") + conDatabase(testo_, nome_); }

private:
    void eseguiAdmin(const QString &sql)
    {
        DbConn admin;
        admin.EseguiSql(admin.ApriDb(QStringLiteral("ODBC;") + testo_), sql);
    }

    QString testo_;
    QString nome_;
};

void BM_RigheMovimentoServerSavepoint(benchmark::State &state)
{
    const QString testo = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
    if (testo.isEmpty()) {
        state.SkipWithError("PN_TEST_ODBC vuota: nessun server di prova");
        return;
    }
    const std::vector<Riga> dati = righe(RigheServer);
    DatabaseServer server(testo);
    DbConn conn;
    const QString chiave = conn.ApriDb(server.connessione());
    double tempoSempre = 0;
    double tempoRitentabili = 0;
    double tempoGrezzo = 0;
    // The same table, emptied before each way, and the order of the ways turned each round.
    std::vector<std::function<double()>> modi = {
        [&] {
            conn.ImpostaSavepointSempre(true);
            const double t = inserisciConRecordset(conn, chiave, dati);
            conn.ImpostaSavepointSempre(false);
            tempoSempre += t;
            return t;
        },
        [&] {
            const double t = inserisciConRecordset(conn, chiave, dati);
            tempoRitentabili += t;
            return t;
        },
        [&] {
            const double t = inserisciGrezzo(conn, chiave, dati);
            tempoGrezzo += t;
            return t;
        },
    };
    for (auto _ : state) {
        double totale = 0;
        for (const auto &modo : modi) {
            conn.EseguiSql(chiave, QStringLiteral("DELETE FROM MovPnDett"));
            totale += modo();
        }
        std::rotate(modi.begin(), modi.begin() + 1, modi.end());
        state.SetIterationTime(totale);
    }
    conn.ChiudiTutto();
    const double n = static_cast<double>(state.iterations()) * RigheServer;
    state.counters["righe_s_savepoint_sempre"] = n / tempoSempre;
    state.counters["righe_s_solo_ritentabili"] = n / tempoRitentabili;
    state.counters["righe_s_grezzo"] = n / tempoGrezzo;
    state.counters["rapporto_sempre_grezzo"] = tempoSempre / tempoGrezzo;
    state.counters["rapporto_ritentabili_grezzo"] = tempoRitentabili / tempoGrezzo;
    state.counters["rapporto_sempre_ritentabili"] = tempoSempre / tempoRitentabili;
}

} // namespace

BENCHMARK(BM_RigheMovimentoSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RigheMovimentoServerSavepoint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
