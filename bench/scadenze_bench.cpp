// The due dates of 10,000 posted entries (2,000 on the server), each in a posting transaction of
// its own: the instalments calculated from the payment condition and written by ScriviScadenze
// (condition and account read, numbers taken, rows written through the recordset manager with
// the duplicate-key retry, in its nested unit of work), beside the floor of the same rows written
// by one prepared INSERT with bound values, in the same transactions, in the same run. Reports
// both rates (entries per second) and their ratio.
//
// On the server named by PN_TEST_ODBC (skipped without it) the same comparison.

#include "Banco.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "scadenze/ScriviScadenze.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

using namespace pn;

namespace {

// Both benchmarks prepare an empty company database and hand it to misura(), which fills the
// reference tables, generates the entries and lets the writer run once off the clock. The rows of
// that run are read back and become the input of the floor, so both sides store the same data.
// Each iteration then runs both, emptying Scadenze before each and comparing the row count after
// it. The reference rows must be in place before the first write, and the rows must be read back
// before the first emptying.
constexpr int Registrazioni = 10000;
constexpr int RegistrazioniServer = 2000;

// Nobody sees the messages of a benchmark; a calculation error would stop it.
void Riferimenti(DbConn &conn, const QString &chiave)
{
    conn.IniziaTrans(chiave);
    // The codes of the conditions here and in the next statement are the ones registrazioni()
    // hands out, so a code changed here must change there too.
    conn.EseguiSql(chiave,
        QStringLiteral(
            "INSERT INTO Pagamenti (Pagamento, Decorrenza, GiornoFisso, Periodicita, NumGGMM, NumScad, "
            "TrattamIva, "
            "PagTipo, ScadValuta) VALUES ('M3F', 'F', 0, 'M', 1, 3, NULL, 'RB', 'N'), "
            "('U3', 'F', 0, 'M', 1, 3, 'U', 'RB', 'N'), ('G2', NULL, 0, 'G', 30, 2, 'P', 'BB', 'N')"));
    conn.EseguiSql(chiave,
        QStringLiteral(
            "INSERT INTO Pagamenti (Pagamento, Decorrenza, Periodicita, NumScad, Periodo1, Percentuale1, "
            "Periodo2, "
            "Percentuale2, Periodo3, Percentuale3, Periodo4, Percentuale4, PagTipo, ScadValuta) VALUES "
            "('T4', 'F', 'T', 4, 1, 30, 1, 30, 1, 0, 1, 0, 'BB', 'N')"));
    // The two account keys match the group, ledger and account that registrazioni() gives to type
    // '3' and type '2'. Only the first has values in the last two columns.
    conn.EseguiSql(chiave,
        QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, MeseNoEf1, GioMesSucc1) VALUES "
                       "('01', '03', '101', '3', 8, 10), ('02', '01', '201', '2', NULL, NULL)"));
    conn.ConfermaTrans(chiave);
}

// The entries, from a fixed seed: amount, VAT at 22 %, date, condition and counterpart.
std::vector<ArgScriviScadenze> registrazioni(int quante)
{
    // The fixed seed gives every run the same entries with the same standard library. The amount
    // is drawn before the date for each entry, so another order of draws would change the data.
    // The server's 2,000 entries are the first 2,000 of the longer list.
    std::mt19937 gen(20260115);
    std::uniform_int_distribution<int64_t> centesimi(1000, 5'000'000);
    // 0 to 364 days after 1 January covers 2026 exactly, up to 31 December, so each document date
    // stays within piAnno.
    std::uniform_int_distribution<int> giorno(0, 364);
    const char *pagamenti[] = { "M3F", "U3", "G2", "T4" };
    std::vector<ArgScriviScadenze> r;
    r.reserve(static_cast<size_t>(quante));
    for (int i = 1; i <= quante; ++i) {
        ArgScriviScadenze a;
        // Every fifth entry takes the other counterpart: of 10,000 entries, 8,000 are type 3 and
        // 2,000 type 2.
        const bool cliente = i % 5 != 0;
        // The draw is in cents and the factory takes ten-thousandths, hence the factor 100: 1000
        // cents become 100000, which is 10.00.
        const Valuta netto = Valuta::daDecimillesimi(centesimi(gen) * 100);
        // Rounded to cents before it is added, so the total has no hidden decimals: 10.01 gives
        // 2.2022, stored as 2.20, and a total of 12.21.
        const Valuta iva = (netto * 0.22).arrotonda(ModoArrotonda::Vicino, 2);
        a.piAnno = 2026;
        a.piAnnoReg = 2026;
        a.pdImporto = netto + iva;
        a.pdImposta = iva;
        a.pdImportoFatt = netto + iva;
        // Entry 1 gets U3, 2 gets G2, 3 gets T4 and 4 gets M3F. As 4 and 5 have no common factor,
        // every condition meets both counterparts within 20 entries.
        a.psPagamento = QString::fromLatin1(pagamenti[i % 4]);
        a.psPagTipo = QStringLiteral("RB");
        a.pvTipo = cliente ? QStringLiteral("3") : QStringLiteral("2");
        a.psGruppoScad = cliente ? QStringLiteral("01") : QStringLiteral("02");
        a.psMastroScad = cliente ? QStringLiteral("03") : QStringLiteral("01");
        a.psContoScad = cliente ? QStringLiteral("101") : QStringLiteral("201");
        a.psSegno = cliente ? QStringLiteral("+") : QStringLiteral("-");
        a.psNumDoc = QString::number(i);
        a.pvDataDoc = QDate(2026, 1, 1).addDays(giorno(gen));
        a.psNumProt = QString::number(i);
        a.pvDataProt = a.pvDataDoc;
        a.psCausale = cliente ? QStringLiteral("FV") : QStringLiteral("FA");
        a.psRagRB = QStringLiteral("N");
        a.psMoneta = QStringLiteral("Euro");
        a.psOperatore = QStringLiteral("*");
        a.pdCambio = 1;
        // Numbered from 1 without gaps; righeScritte() relies on it to find the entry of a row.
        a.plNumReg = i;
        r.push_back(a);
    }
    return r;
}

double secondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// The columns the writer fills, in the order of the floor's INSERT.
const QStringList Colonne = { QStringLiteral("Anno"), QStringLiteral("NumProg"), QStringLiteral("Tipo"),
    QStringLiteral("GruppoScad"), QStringLiteral("MastroScad"), QStringLiteral("ContoScad"),
    QStringLiteral("DataScad"), QStringLiteral("Pagamento"), QStringLiteral("PagTipo"),
    QStringLiteral("BancaCF"), QStringLiteral("CCorrente"), QStringLiteral("NumReg"),
    QStringLiteral("AnnoReg"), QStringLiteral("Prefisso"), QStringLiteral("NumDoc"),
    QStringLiteral("DataDoc"), QStringLiteral("PreProt"), QStringLiteral("NumProt"),
    QStringLiteral("DataProt"), QStringLiteral("Causale"), QStringLiteral("Rata"), QStringLiteral("Moneta"),
    QStringLiteral("Cambio"), QStringLiteral("RagRB"), QStringLiteral("EntrataUscita"),
    QStringLiteral("ImportoScad"), QStringLiteral("ImportoScadLire"), QStringLiteral("ImportoScadEuro"),
    QStringLiteral("ImportoFatt"), QStringLiteral("ImpPagato"), QStringLiteral("Insoluto"),
    QStringLiteral("Manuale"), QStringLiteral("CIG"), QStringLiteral("CUP") };

using Riga = QVariantList;

// The rows the writer wrote, by entry, as the floor writes them again.
std::vector<std::vector<Riga>> righeScritte(DbConn &conn, const QString &chiave, int quante)
{
    std::vector<std::vector<Riga>> r(static_cast<size_t>(quante));
    // No filter on the entry: the table must hold the rows of one run only. The order by Rata
    // makes the floor insert the instalments of an entry in sequence.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT %1 FROM Scadenze ORDER BY NumReg, Rata")
            .arg(Colonne.join(QStringLiteral(", "))));
    while (q.next()) {
        Riga riga;
        for (int c = 0; c < Colonne.size(); ++c)
            riga << q.value(c);
        // Column 11 is NumReg in Colonne, so moving that name means changing this index. Entry 1
        // goes to position 0; a number outside 1 to quante makes at() throw.
        r.at(static_cast<size_t>(q.value(11).toInt() - 1)).push_back(riga);
    }
    return r;
}

int contaRighe(DbConn &conn, const QString &chiave)
{
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM Scadenze"));
    // -1 keeps a query without a result apart from an empty table, which gives 0.
    return q.next() ? q.value(0).toInt() : -1;
}

void svuota(DbConn &conn, const QString &chiave)
{
    conn.IniziaTrans(chiave);
    conn.EseguiSql(chiave, QStringLiteral("DELETE FROM Scadenze"));
    conn.ConfermaTrans(chiave);
}

// The writer: each entry in a posting transaction of its own.
double conScriviScadenze(const Contesto &ctx, SinkMessaggi &msg, std::vector<ArgScriviScadenze> dati)
{
    DbConn &conn = ctx.Db();
    // The entries arrive by value because ScriviScadenze takes them as modifiable and leaves its
    // error count and text in them. The copy is made before the clock starts, so it costs the
    // writer nothing.
    const auto inizio = std::chrono::steady_clock::now();
    for (ArgScriviScadenze &a : dati) {
        conn.IniziaTrans(ctx.gsConnessione);
        ScriviScadenze(ctx, msg, a);
        conn.ConfermaTrans(ctx.gsConnessione);
        // Checked after the commit, so the exception leaves no posting transaction open.
        if (a.piNumErr != 0)
            throw std::runtime_error("errori di calcolo: " + a.psErrori.toStdString());
    }
    return secondiDa(inizio);
}

// The floor: the same rows by one prepared INSERT with bound values, in the same transactions.
double grezzo(DbConn &conn, const QString &chiave, const std::vector<std::vector<Riga>> &righe)
{
    QStringList segnaposto;
    for (int c = 0; c < Colonne.size(); ++c)
        segnaposto << QStringLiteral("?");
    // The statement text is nearly ready here; the prepare falls inside the measured time, but is
    // paid once for all the rows.
    const auto inizio = std::chrono::steady_clock::now();
    QSqlQuery q(conn.database(chiave));
    if (!q.prepare(QStringLiteral("INSERT INTO Scadenze (%1) VALUES (%2)")
                       .arg(Colonne.join(QStringLiteral(", ")), segnaposto.join(QStringLiteral(", ")))))
        throw std::runtime_error("prepare non riuscito: " + q.lastError().text().toStdString());
    for (const std::vector<Riga> &registrazione : righe) {
        // An entry without rows still opens and commits its transaction, so the number of commits
        // equals the writer's.
        conn.IniziaTrans(chiave);
        for (const Riga &r : registrazione) {
            // Values are bound by position from 0; this works because righeScritte() read them in
            // the order of Colonne, which also built the INSERT.
            for (int c = 0; c < r.size(); ++c)
                q.bindValue(c, r[c]);
            if (!q.exec())
                throw std::runtime_error("insert grezzo non riuscito: " + q.lastError().text().toStdString());
        }
        conn.ConfermaTrans(chiave);
    }
    return secondiDa(inizio);
}

void misura(benchmark::State &state, const QString &database, int quante)
{
    DbConn conn;
    const QString chiave = conn.ApriDb(database);
    MenuHostLocale host;
    Contesto ctx;
    // The context holds bare pointers to the connection and the host, both declared before it and
    // so destroyed after it.
    ctx.conn = &conn;
    ctx.gsConnessione = chiave;
    ctx.ggMenuClient = &host;
    banco::SinkBanco msg;
    Riferimenti(conn, chiave);
    const std::vector<ArgScriviScadenze> dati = registrazioni(quante);

    // One run of the writer, untimed, gives the rows the floor writes.
    conScriviScadenze(ctx, msg, dati);
    // The count and the rows come from the untimed run and must be taken before the loop empties
    // the table.
    const int attese = contaRighe(conn, chiave);
    const std::vector<std::vector<Riga>> righe = righeScritte(conn, chiave, quante);

    double tempoScrivi = 0;
    double tempoGrezzo = 0;
    // Kept in a vector so that their order can change between iterations; each adds its time to
    // its own total.
    std::vector<std::function<double()>> modi = {
        [&] {
            const double t = conScriviScadenze(ctx, msg, dati);
            tempoScrivi += t;
            return t;
        },
        [&] {
            const double t = grezzo(conn, chiave, righe);
            tempoGrezzo += t;
            return t;
        },
    };
    for (auto _ : state) {
        double totale = 0;
        for (const auto &modo : modi) {
            // Emptying and counting stay off the clock, since each way measures only itself.
            // Without the emptying, the floor would insert the same NumProg values over rows
            // already there.
            svuota(conn, chiave);
            totale += modo();
            if (contaRighe(conn, chiave) != attese)
                throw std::runtime_error("righe scritte diverse dalle attese");
        }
        // With two iterations the order is writer, floor, then floor, writer: each goes first
        // once, which evens out the effect of position.
        std::rotate(modi.begin(), modi.begin() + 1, modi.end());
        // The time shown for an iteration is the sum of both ways; the separate figures are in the
        // counters.
        state.SetIterationTime(totale);
    }
    conn.ChiudiTutto();
    // Two iterations of 10,000 entries make 20,000; if the writer took 4 seconds in all, its rate
    // is 5,000 per second.
    const double n = static_cast<double>(state.iterations()) * quante;
    state.counters["registrazioni_s_scrivi"] = n / tempoScrivi;
    state.counters["registrazioni_s_grezzo"] = n / tempoGrezzo;
    state.counters["righe_per_registrazione"] = static_cast<double>(attese) / quante;
    // Time over time for the same entries: 3 means the writer takes three times as long as the
    // floor.
    state.counters["rapporto"] = tempoScrivi / tempoGrezzo;
}

void BM_ScadenzeSqlite(benchmark::State &state)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
    CreaDatabaseAzienda(file);
    misura(state, file, Registrazioni);
}

void BM_ScadenzeServer(benchmark::State &state)
{
    const QString testo = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
    if (testo.isEmpty()) {
        // SkipWithError does not leave the function, so the return is needed to avoid going on
        // without a server.
        state.SkipWithError("PN_TEST_ODBC vuota: nessun server di prova");
        return;
    }
    // The process number in the name keeps two runs at the same time from sharing a database. The
    // object stays alive until misura() has closed its connections.
    const banco::DatabaseServerBanco server(
        testo, QStringLiteral("pn_bench_scad_%1").arg(QCoreApplication::applicationPid()));
    misura(state, server.connessione(), RegistrazioniServer);
}

} // namespace

BENCHMARK(BM_ScadenzeSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ScadenzeServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
