// The VAT update of a period over 2,000 sales and purchase entries with 3 VAT rows each (SQLite),
// with every step of the run (customer and supplier progressives, ventilation base of a special
// code, plafond used, entry-lock check) beside the floor of the same run without those steps,
// side by side in one run. Reports both rates (VAT rows per second) and their ratio. Between rounds
// an untimed de-update of the same kind puts the state back.

#include "aggiva/AggIvaProg.h"
#include "aggiva/PassiAggIvaProg.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/db/Transazioni.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace pn;

namespace {

// Times the same VAT update twice per round on one temporary database, once with the extra steps
// object and once without it. Dati fills the tables in one transaction, then the benchmark builds
// a forward and a reverse parameter set over the same dates. Esegui picks the variant, and each
// timed forward run is followed by its reverse, because both variants share the same rows and need
// the same starting state.
constexpr int Registrazioni = 2000;
constexpr int Clienti = 50;

void Dati(DbConn &conn, const QString &k)
{
    Transazione t(conn, k);
    conn.EseguiSql(k,
        QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V'), "
                       "('FA', 'A', 'A')"));
    conn.EseguiSql(k,
        QStringLiteral(
            "INSERT INTO TabIva (Iva, TipoIva, AllegCF, AggPlafond, CodVentSpec) VALUES "
            "('22', '0', 'S', NULL, NULL), ('10', '0', 'S', NULL, 'V1'), ('NI', '3', 'S', 'S', NULL)"));
    conn.EseguiSql(k,
        QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2025, 'V', '', 'A1'), "
                       "(2025, 'A', '', 'A1')"));
    conn.EseguiSql(k,
        QStringLiteral(
            "INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq, Plafond) VALUES (2025, 'A1', 'M', 'S')"));
    conn.EseguiSql(k,
        QStringLiteral("INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PlafondUtil) VALUES "
                       "(2025, 'A1', 0, 1000000, 0)"));
    for (int c = 1; c <= Clienti; ++c)
        conn.EseguiSql(k,
            QStringLiteral(
                "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('06', '01', '%1', 'C')")
                .arg(c, 4, 10, QLatin1Char('0')));
    // Each code takes a different path through TabIva: 22 is plain, 10 carries the special
    // ventilation code V1, and NI has AggPlafond set.
    const char *codici[] = { "22", "10", "NI" };
    // Odd numbers become sales and even ones purchases. The day, 1 + n % 28, stays within 1 to 28,
    // so each entry falls inside the May range the runs select. The account, 1 + n % 50, matches
    // the padded PianoConti rows: n = 51 is a sale dated 2025-05-24 on account 0002.
    for (int n = 1; n <= Registrazioni; ++n) {
        const bool acquisto = n % 2 == 0;
        conn.EseguiSql(k,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, IvaPerCassa) VALUES "
                "(2025, %1, '2025-05-%2', '%3', '', 'N')")
                .arg(n)
                .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                .arg(QLatin1String(acquisto ? "FA" : "FV")));
        for (int r = 0; r < 3; ++r)
            conn.EseguiSql(k,
                QStringLiteral(
                    "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, ImponibileND, "
                    "ImpostaND, ImpVentilazione, TipoPartita, GruppoPartita, MastroPartita, "
                    "ContoPartita) VALUES (2025, %1, %2, '%3', %4.25, %5.05, 0, 0, 7.5, 'C', '06', "
                    "'01', '%6')")
                    .arg(n)
                    .arg(r + 1)
                    .arg(QLatin1String(codici[r]))
                    .arg(100 + n % 50)
                    .arg(10 + n % 7)
                    .arg(1 + n % Clienti, 4, 10, QLatin1Char('0')));
    }
    t.conferma();
}

double Secondi(std::chrono::steady_clock::time_point da)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - da).count();
}

QString Esegui(const Contesto &ctx, const ParametriAggIva &p, bool tuttiIPassi)
{
    if (!tuttiIPassi)
        return AggIvaProg(ctx, p);
    // Built anew for each call, so its construction counts in the timed interval; it must outlive
    // the call that receives its address.
    PassiAggIvaProg passi(ctx, p, QString());
    return AggIvaProg(ctx, p, nullptr, &passi);
}

void BM_AggIvaPassiSqlite(benchmark::State &state)
{
    // Declared before the connection, so it is destroyed after it.
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
    CreaDatabaseAzienda(file);
    DbConn conn;
    const QString k = conn.ApriDb(file);
    Contesto ctx;
    ctx.conn = &conn;
    ctx.gsConnessione = k;
    Dati(conn, k);

    ParametriAggIva piu;
    piu.dataDa = QDate(2025, 5, 1);
    piu.dataA = QDate(2025, 5, 31);
    // Copied after the dates are set, so the reverse run covers the same entries.
    ParametriAggIva meno = piu;
    meno.segno = QStringLiteral("-");
    // an untimed round adds the progressive rows, so both ways find them
    for (bool passi : { true, false })
        if (!Esegui(ctx, piu, passi).isEmpty() || !Esegui(ctx, meno, passi).isEmpty())
            throw std::runtime_error("aggiornamento iva non riuscito");

    double tempoPassi = 0, tempoBase = 0;
    bool primaIPassi = true;
    for (auto _ : state) {
        double totale = 0;
        for (int volta = 0; volta < 2; ++volta) {
            // In the first round this gives true, then false; once primaIPassi flips, false, then
            // true, so neither variant always runs first.
            const bool passi = (volta == 0) == primaIPassi;
            const auto inizio = std::chrono::steady_clock::now();
            if (!Esegui(ctx, piu, passi).isEmpty())
                throw std::runtime_error("aggiornamento iva non riuscito");
            // Read before the reverse run, which stays out of the figures.
            const double t = Secondi(inizio);
            (passi ? tempoPassi : tempoBase) += t;
            totale += t;
            Esegui(ctx, meno, passi);
        }
        primaIPassi = !primaIPassi;
        // Manual time is the sum of both variants' forward runs, not of one alone.
        state.SetIterationTime(totale);
    }
    conn.ChiudiTutto();
    // Rows handled by each variant over all rounds: 2 iterations x 2000 x 3 = 12,000.
    const double n = static_cast<double>(state.iterations()) * Registrazioni * 3;
    state.counters["righe_s_passi"] = n / tempoPassi;
    state.counters["righe_s_base"] = n / tempoBase;
    // A ratio of times, so above 1 the steps cost extra: 3 s against 2 s gives 1.5, with rates of
    // 4,000 and 6,000 rows per second.
    state.counters["rapporto"] = tempoPassi / tempoBase;
}

} // namespace

BENCHMARK(BM_AggIvaPassiSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
