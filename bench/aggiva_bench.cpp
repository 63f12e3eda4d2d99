// The VAT update of a period over 10,000 entries with 3 VAT rows each (SQLite): the run
// AggIvaProg with its selection, book and summary look-ups, one read and one write of the
// progressive row per VAT row and the entry's state, beside the floor of bare SQL doing the same
// progressive and state updates from rows read beforehand, in the same run. Reports both rates
// (VAT rows per second) and their ratio. Between rounds an untimed de-update puts the state back.

#include "aggiva/AggIvaProg.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/db/Transazioni.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <vector>

using namespace pn;

namespace {

constexpr int Registrazioni = 10000;

struct RigaGrezza
{
    int numReg;
    QString iva;
    QString imponibile, imposta;
};

void Dati(DbConn &conn, const QString &k)
{
    Transazione t(conn, k);
    conn.EseguiSql(
        k, QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V')"));
    conn.EseguiSql(k, QStringLiteral("INSERT INTO TabIva (Iva) VALUES ('22'), ('10'), ('4')"));
    conn.EseguiSql(k,
        QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2025, 'V', '', 'A1')"));
    conn.EseguiSql(
        k, QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq) VALUES (2025, 'A1', 'M')"));
    const char *codici[] = { "22", "10", "4" };
    for (int n = 1; n <= Registrazioni; ++n) {
        conn.EseguiSql(k,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, IvaPerCassa) VALUES "
                "(2025, %1, '2025-05-%2', 'FV', '', 'N')")
                .arg(n)
                .arg(1 + n % 28, 2, 10, QLatin1Char('0')));
        for (int r = 0; r < 3; ++r)
            conn.EseguiSql(k,
                QStringLiteral(
                    "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, ImponibileND, "
                    "ImpostaND, ImpVentilazione) VALUES (2025, %1, %2, '%3', %4.25, %5.05, 0, 0, 0)")
                    .arg(n)
                    .arg(r + 1)
                    .arg(QLatin1String(codici[r]))
                    .arg(100 + n % 50)
                    .arg(10 + n % 7));
    }
    t.conferma();
}

double Secondi(std::chrono::steady_clock::time_point da)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - da).count();
}

// The same updates in bare SQL: per VAT row one UPDATE of its progressive row, per entry one of
// its state, committed every 50 rows at an entry's start.
double Grezzo(DbConn &conn, const QString &k, const std::vector<RigaGrezza> &righe, bool somma)
{
    const auto inizio = std::chrono::steady_clock::now();
    const QString op = somma ? QStringLiteral("+") : QStringLiteral("-");
    conn.IniziaTrans(k);
    int nellaTransazione = 0;
    int ultima = 0;
    for (const RigaGrezza &r : righe) {
        if (r.numReg != ultima) {
            if (nellaTransazione >= 50) {
                conn.ConfermaTrans(k);
                conn.IniziaTrans(k);
                nellaTransazione = 0;
            }
            ultima = r.numReg;
            conn.Scrivi(k,
                QStringLiteral("UPDATE MovPnTes SET StatoIva = %1 WHERE Anno = 2025 AND NumReg = %2")
                    .arg(somma ? QStringLiteral("'A'") : QStringLiteral("NULL"))
                    .arg(r.numReg));
        }
        ++nellaTransazione;
        conn.Scrivi(k,
            QStringLiteral(
                "UPDATE IvaProg SET Imponibile = Imponibile %1 %2, Imposta = Imposta %1 %3, ImponibileND = "
                "ImponibileND %1 0, ImpostaND = ImpostaND %1 0, BaseVentilaz = BaseVentilaz %1 0 WHERE "
                "Anno = 2025 AND Iva = '%4' AND TipoReg = 'V' AND Pref = '' AND Periodo = 5")
                .arg(op, r.imponibile, r.imposta, r.iva));
    }
    conn.ConfermaTrans(k);
    return Secondi(inizio);
}

void BM_AggIvaSqlite(benchmark::State &state)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
    CreaDatabaseAzienda(file);
    DbConn conn;
    const QString k = conn.ApriDb(file);
    Contesto ctx;
    ctx.conn = &conn;
    ctx.gsConnessione = k;
    Dati(conn, k);

    std::vector<RigaGrezza> righe;
    {
        QSqlQuery q = conn.Interroga(k,
            QStringLiteral("SELECT NumReg, Iva, Imponibile, Imposta FROM MovPnIva ORDER BY "
                           "NumReg, RigaIva"));
        while (q.next())
            righe.push_back(
                { q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString() });
    }
    ParametriAggIva piu;
    piu.dataDa = QDate(2025, 5, 1);
    piu.dataA = QDate(2025, 5, 31);
    ParametriAggIva meno = piu;
    meno.segno = QStringLiteral("-");
    // an untimed round adds the progressive rows, so both ways find them
    if (!AggIvaProg(ctx, piu).isEmpty() || !AggIvaProg(ctx, meno).isEmpty())
        throw std::runtime_error("aggiornamento iva non riuscito");

    double tempoRun = 0, tempoGrezzo = 0;
    bool primaIlRun = true;
    for (auto _ : state) {
        double totale = 0;
        for (int volta = 0; volta < 2; ++volta) {
            if ((volta == 0) == primaIlRun) {
                const auto inizio = std::chrono::steady_clock::now();
                if (!AggIvaProg(ctx, piu).isEmpty())
                    throw std::runtime_error("aggiornamento iva non riuscito");
                const double t = Secondi(inizio);
                tempoRun += t;
                totale += t;
                AggIvaProg(ctx, meno);
            } else {
                const double t = Grezzo(conn, k, righe, true);
                tempoGrezzo += t;
                totale += t;
                Grezzo(conn, k, righe, false);
            }
        }
        primaIlRun = !primaIlRun;
        state.SetIterationTime(totale);
    }
    conn.ChiudiTutto();
    const double n = static_cast<double>(state.iterations()) * double(righe.size());
    state.counters["righe_s_run"] = n / tempoRun;
    state.counters["righe_s_grezzo"] = n / tempoGrezzo;
    state.counters["rapporto"] = tempoRun / tempoGrezzo;
}

} // namespace

BENCHMARK(BM_AggIvaSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
