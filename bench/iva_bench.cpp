// The per-code VAT summary of one invoice of 1,000 lines over 8 VAT codes, half of them on a
// ventilation account: rebuilt by CompClassiIva (the per-code query read through the recordset
// manager, each code's record computed with its conversions, recomputed tax and non-deductible
// parts), beside the floor of the same sums by one SQL GROUP BY read with a plain forward-only
// query, in the same run; and the same summary kept line by line (1,000 SommaDettIva, in memory),
// the way the editor keeps it while lines are saved. Reports the times per summary and the ratio
// of the rebuild to the floor.
//
// On the server named by PN_TEST_ODBC (skipped without it) the same comparison.

#include "Banco.h"
#include "contesto/Contesto.h"
#include "iva/CalcoloIva.h"
#include "iva/RiepilogoIva.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using namespace pn;

namespace {

constexpr int Righe = 1000;
constexpr int Ripetizioni = 40; // summaries per mode and iteration

// The fields feed both sides of the comparison: scrivi() writes them to TabIva for the queries,
// and codiceRiga() hands them to the in-memory sums.
struct Codice
{
    const char *iva;
    const char *tipo;
    double aliquota;
    double percNonDetr;
};

// righe() draws an index from 0 to 7 into this table, so the number of entries and that range must
// change together. The types matter to the check as well: the GROUP BY keeps types 2 to 5 out of
// the ventilation sum, so ES and NI add nothing there even on account 001.
const Codice Codici[] = { { "22", "0", 22, 0 }, { "10", "0", 10, 0 }, { "4", "0", 4, 0 }, { "5", "0", 5, 0 },
    { "IND40", "1", 22, 40 }, { "IND50", "1", 10, 50 }, { "ES", "2", 0, 0 }, { "NI", "3", 0, 0 } };

struct Riga
{
    // Index into Codici, not the code's text; scrivi() and the line-by-line mode look the text up
    // from it.
    int codice;
    bool ventilazione;
    Valuta importoMon, importo, impostaMon, imposta;
};

// Year 2026 and registration 1 must stay the same as in the rows scrivi() inserts and in the WHERE
// of grezzo(), or the rebuild and the floor would read different lines.
MovimentoIva movimento()
{
    MovimentoIva m;
    m.anno = 2026;
    m.numReg = 1;
    m.osTipoReg = QStringLiteral("A");
    m.osTipoCausale = QStringLiteral("A");
    m.osMoneta = QStringLiteral("Euro");
    m.msMonEstera = QStringLiteral("N");
    return m;
}

CodiceIvaRiga codiceRiga(const Codice &c)
{
    return { QString::fromLatin1(c.tipo), QStringLiteral("N"), c.aliquota, c.percNonDetr };
}

// The invoice's lines, from a fixed seed, with their tax computed as the editor computes it.
std::vector<Riga> righe(const Contesto &ctx)
{
    // The seed fixes the generator's sequence, but the standard leaves the algorithm of
    // uniform_int_distribution open, so the same amounts are guaranteed only with the same
    // standard library.
    std::mt19937 gen(20260155);
    std::uniform_int_distribution<int> codice(0, 7);
    // In cents, so amounts run from 1.00 to 25,000.00.
    std::uniform_int_distribution<int64_t> centesimi(100, 2'500'000);
    const MovimentoIva mov = movimento();
    std::vector<Riga> r;
    for (int i = 0; i < Righe; ++i) {
        const int c = codice(gen);
        CampiRigaIva campi;
        // Cents times 100 gives ten-thousandths: a draw of 12,345 becomes 1,234,500, which is
        // 123.45.
        campi.ImportoMon = Valuta::daDecimillesimi(centesimi(gen) * 100);
        // CalcImposta fills the other amounts of campi from ImportoMon. The two taxes are
        // dereferenced just below, so they must hold a value for the zero-rate codes too.
        CalcImposta(ctx, mov, codiceRiga(Codici[c]), campi, true);
        r.push_back({ c, i % 2 == 0, campi.ImportoMon, campi.Importo, *campi.ImpostaMon, *campi.Imposta });
    }
    return r;
}

// Loads the codes, two accounts and the lines in one transaction. The lines join to the other two
// tables by code and by account, so the texts written here must match across the three inserts.
void scrivi(DbConn &conn, const QString &chiave, const std::vector<Riga> &righe)
{
    conn.IniziaTrans(chiave);
    for (const Codice &c : Codici)
        conn.EseguiSql(chiave,
            QStringLiteral(
                "INSERT INTO TabIva (Iva, TipoIva, Aliquota, PercNonDetr, EsclBollato, RevCharge) VALUES "
                "('%1', '%2', %3, %4, 'N', 'N')")
                .arg(QLatin1String(c.iva), QLatin1String(c.tipo))
                .arg(c.aliquota)
                .arg(c.percNonDetr));
    // The two accounts differ in number and in the Ventilazione flag: 001 has it, 002 does not. A
    // line's ventilazione field picks between them.
    conn.EseguiSql(chiave,
        QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Ventilazione) VALUES "
                       "('04', '01', '001', '1', 'S'), ('04', '01', '002', '1', 'N')"));
    // Rows are numbered from 2 to 1001. The number fills both RigReg and RigLiv, because arg()
    // replaces each occurrence of %1.
    int rig = 2;
    for (const Riga &r : righe)
        conn.EseguiSql(chiave,
            QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, Iva, GruppoPartita, "
                "MastroPartita, ContoPartita, ImportoMon, Importo, ImpostaMon, Imposta, Forzatura) "
                "VALUES (2026, 1, %1, %1, '%2', '04', '01', '%3', %4, %5, %6, %7, 'N')")
                .arg(rig++)
                .arg(QLatin1String(Codici[r.codice].iva),
                    r.ventilazione ? QStringLiteral("001") : QStringLiteral("002"), r.importoMon.testoSql(),
                    r.importo.testoSql(), r.impostaMon.testoSql(), r.imposta.testoSql()));
    conn.ConfermaTrans(chiave);
}

// The steady clock never goes back, so a change of the system time during a run cannot distort a
// duration.
double secondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// The floor: the same sums by one GROUP BY, read into plain totals.
struct Somme
{
    QString iva;
    // ventilazione is a gross amount, taxable plus tax, while importo and imposta hold the two
    // parts separately.
    Valuta importoMon, importo, impostaMon, imposta, ventilazione;
};

std::vector<Somme> grezzo(DbConn &conn, const QString &chiave)
{
    // The LEFT JOIN keeps lines whose account is not found; their Ventilazione is NULL and the
    // CASE gives 0. A line of 100 plus 22 tax on account 001 with code 22 adds 122 to the last
    // sum, while a line with code ES on the same account adds 0. A line whose code is not in
    // TabIva drops out through the INNER JOIN.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT MovPnDettApp.Iva, SUM(MovPnDettApp.ImportoMon), SUM(MovPnDettApp.Importo), "
            "SUM(MovPnDettApp.ImpostaMon), SUM(MovPnDettApp.Imposta), SUM(CASE WHEN "
            "PianoConti.Ventilazione = 'S' AND TabIva.TipoIva NOT IN ('2', '3', '4', '5') THEN "
            "MovPnDettApp.Importo + MovPnDettApp.Imposta ELSE 0 END) FROM MovPnDettApp INNER JOIN "
            "TabIva ON MovPnDettApp.Iva = TabIva.Iva LEFT JOIN PianoConti ON MovPnDettApp.ContoPartita "
            "= PianoConti.Conto AND MovPnDettApp.MastroPartita = PianoConti.Mastro AND "
            "MovPnDettApp.GruppoPartita = PianoConti.Gruppo WHERE MovPnDettApp.Anno = 2026 AND "
            "MovPnDettApp.NumReg = 1 GROUP BY MovPnDettApp.Iva"));
    // The conversion to Valuta is part of the floor's time, and lets the check in misura() compare
    // like with like.
    const Utilita &u = ggUtil();
    std::vector<Somme> s;
    while (q.next())
        s.push_back({ q.value(0).toString(), u.CValuta(q.value(1)), u.CValuta(q.value(2)),
            u.CValuta(q.value(3)), u.CValuta(q.value(4)), u.CValuta(q.value(5)) });
    return s;
}

// Loads the data, checks that the rebuild and the floor agree, then times the three modes. The
// tables must already exist in the database. ctx points to conn, so conn has to outlive every use
// of ctx.
void misura(benchmark::State &state, const QString &database)
{
    DbConn conn;
    const QString chiave = conn.ApriDb(database);
    Contesto ctx;
    ctx.conn = &conn;
    ctx.gsConnessione = chiave;
    banco::SinkBanco msg;
    const std::vector<Riga> dati = righe(ctx);
    scrivi(conn, chiave, dati);

    // Both ways must agree before they are timed.
    RiepilogoIva controllo(ctx, msg, movimento());
    if (!controllo.CompClassiIva())
        throw std::runtime_error("ricostruzione non riuscita");
    const std::vector<Somme> attese = grezzo(conn, chiave);
    // GROUP BY returns each code once, so equal sizes here and a match for each code in the loop
    // below prove that neither side has a code the other lacks.
    if (attese.size() != controllo.mcRiepIva.size())
        throw std::runtime_error("codici diversi tra ricostruzione e GROUP BY");
    for (const Somme &s : attese) {
        const scIvaApp *r = controllo.mcRiepIva.Trova(s.iva);
        if (!r || r->ouImponibileMon != s.importoMon || r->ouImpostaTotRigheMon != s.impostaMon
            || r->ouImponibileRighe != s.importo || r->ouImpostaTotRighe != s.imposta
            || r->ouImpVentilazione != s.ventilazione)
            throw std::runtime_error("somme diverse tra ricostruzione e GROUP BY");
    }

    double tempoRicostruzione = 0, tempoGrezzo = 0, tempoRighe = 0;
    // Each mode runs its 40 summaries, adds the time to its own total and returns it for the
    // iteration. The lambdas capture by reference, so they must not outlive this function's
    // locals.
    std::vector<std::function<double()>> modi = {
        [&] {
            // Built before the clock starts and reused for the 40 rebuilds, so construction is not
            // in this mode's time.
            RiepilogoIva r(ctx, msg, movimento());
            const auto inizio = std::chrono::steady_clock::now();
            for (int i = 0; i < Ripetizioni; ++i)
                if (!r.CompClassiIva())
                    throw std::runtime_error("ricostruzione non riuscita");
            const double t = secondiDa(inizio);
            tempoRicostruzione += t;
            return t;
        },
        [&] {
            const auto inizio = std::chrono::steady_clock::now();
            size_t n = 0;
            for (int i = 0; i < Ripetizioni; ++i)
                n += grezzo(conn, chiave).size();
            const double t = secondiDa(inizio);
            // Using the summed sizes keeps the compiler from treating the results as unused.
            benchmark::DoNotOptimize(n);
            tempoGrezzo += t;
            return t;
        },
        [&] {
            const auto inizio = std::chrono::steady_clock::now();
            for (int i = 0; i < Ripetizioni; ++i) {
                // A new object per repetition starts from an empty summary, so each pass adds the
                // 1,000 lines once. Its construction is therefore inside this mode's time.
                RiepilogoIva r(ctx, msg, movimento());
                for (const Riga &d : dati) {
                    const Codice &c = Codici[d.codice];
                    r.SommaDettIva(QString::fromLatin1(c.iva), d.importoMon, d.importo, d.impostaMon,
                        d.imposta, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                        codiceRiga(c), d.ventilazione ? QStringLiteral("S") : QStringLiteral("N"));
                }
                benchmark::DoNotOptimize(r.mcRiepIva.size());
            }
            const double t = secondiDa(inizio);
            tempoRighe += t;
            return t;
        },
    };
    for (auto _ : state) {
        double totale = 0;
        for (const auto &modo : modi)
            totale += modo();
        // Another mode goes first in the next iteration. Over three iterations each mode runs once
        // in each position, which spreads the effects of caches and warm-up evenly.
        std::rotate(modi.begin(), modi.begin() + 1, modi.end());
        // The iteration time covers all three modes together; the time of a single mode is found
        // in the counters.
        state.SetIterationTime(totale);
    }
    // Closed here, before the SQLite caller's temporary folder is removed with the file in it.
    conn.ChiudiTutto();
    // Summaries per mode: 3 iterations of 40 make 120, so a total of 1.2 seconds reads as 10 ms
    // per summary. The ratio needs no such division, as both modes ran equally often.
    const double n = static_cast<double>(state.iterations()) * Ripetizioni;
    state.counters["ms_ricostruzione"] = 1000 * tempoRicostruzione / n;
    state.counters["ms_group_by"] = 1000 * tempoGrezzo / n;
    state.counters["ms_riga_per_riga"] = 1000 * tempoRighe / n;
    state.counters["rapporto"] = tempoRicostruzione / tempoGrezzo;
}

void BM_RiepilogoIvaSqlite(benchmark::State &state)
{
    // Must live until misura() returns, since its destructor deletes the folder.
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
    CreaDatabaseAzienda(file);
    misura(state, file);
}

void BM_RiepilogoIvaServer(benchmark::State &state)
{
    // A variable holding just blanks counts as unset.
    const QString testo = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
    if (testo.isEmpty()) {
        state.SkipWithError("PN_TEST_ODBC vuota: nessun server di prova");
        return;
    }
    // The process id in the name keeps two runs at the same time from using one database. The
    // object stays alive through the measurement.
    const banco::DatabaseServerBanco server(
        testo, QStringLiteral("pn_bench_iva_%1").arg(QCoreApplication::applicationPid()));
    misura(state, server.connessione());
}

} // namespace

// UseManualTime makes the library take the value given to SetIterationTime. The three iterations
// match the three modes that misura() rotates; with another count that is not a multiple of three
// the positions would be uneven.
BENCHMARK(BM_RiepilogoIvaSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RiepilogoIvaServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
