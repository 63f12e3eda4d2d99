// The balance of an account (`SaldoConto`, as the header and the invoice lines show it) on charts
// of 1,000 and 50,000 accounts with their progressives of two years, against one prepared SELECT
// of the account's progressive by the table's key with the values bound; and the balance on the
// larger chart against the smaller (flat: near 1). Microseconds per balance.

#include "Banco.h"

#include "store/LettureConto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Saldi = 1024;
constexpr int Anno = 2026;

// The accounts 0 … conti − 1 (group 10 + n / 100000, master (n / 1000) % 100, account n % 1000),
// each with a progressive in 2025 and in 2026 under its kind (1 + n % 3).
Riempimento progressivi(int conti)
{
    return [conti](Azienda &a) {
        for (int anno : { Anno - 1, Anno }) {
            if (a.server)
                Esegui(a,
                    QStringLiteral(
                        "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                        "SaldoIniziale, ProgrDare, ProgrAvere) SELECT %1, (1 + i % 3)::text, "
                        "lpad((10 + i / 100000)::text, 2, '0'), lpad(((i / 1000) % 100)::text, 2, '0'), "
                        "lpad((i % 1000)::text, 6, '0'), i % 1000, 100 + i % 7, i % 11 "
                        "FROM generate_series(0, %2) i")
                        .arg(anno)
                        .arg(conti - 1));
            else // printf's "%02d" would be a place marker of QString::arg
                Esegui(a,
                    QStringLiteral(
                        "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                        "SaldoIniziale, ProgrDare, ProgrAvere) WITH RECURSIVE n(i) AS (SELECT 0 UNION "
                        "ALL SELECT i + 1 FROM n WHERE i < ")
                        + QString::number(conti - 1) + QStringLiteral(") SELECT ") + QString::number(anno)
                        + QStringLiteral(
                            ", CAST(1 + i % 3 AS TEXT), printf('%02d', 10 + i / 100000), "
                            "printf('%02d', (i / 1000) % 100), printf('%06d', i % 1000), i % 1000, "
                            "100 + i % 7, i % 11 FROM n"));
        }
        Manutenzione(a, QStringLiteral("PdcProg"));
        a.conn.AggiornaStatistiche(a.chiave);
    };
}

struct Conto
{
    int n = 0;
    QString tipo, gruppo, mastro, conto;
    QString codice() const { return gruppo + u'-' + mastro + u'-' + conto; }
    // What its progressives of the year hold: opening balance plus debit minus credit.
    int64_t saldo() const { return n % 1000 + 100 + n % 7 - n % 11; }
};

std::vector<Conto> contiCasuali(int conti)
{
    std::mt19937 gen(20260315); // fixed seed: the same accounts every run
    std::uniform_int_distribution<int> scelta(0, conti - 1);
    std::vector<Conto> c;
    for (int i = 0; i < Saldi; ++i) {
        const int n = scelta(gen);
        c.push_back({ n, QString::number(1 + n % 3),
            QStringLiteral("%1").arg(10 + n / 100000, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg((n / 1000) % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(n % 1000, 6, 10, QLatin1Char('0')) });
    }
    return c;
}

Azienda &azienda(const MotoreBanco &motore, int conti)
{
    return AziendaDi(motore, "progressivi" + std::to_string(conti), progressivi(conti));
}

Misura programma(Azienda &a, const std::vector<Conto> &conti)
{
    return [&a, &conti] {
        const auto inizio = std::chrono::steady_clock::now();
        int64_t somma = 0;
        for (const Conto &c : conti) {
            const std::optional<Valuta> saldo = SaldoConto(a.ctx, Anno, c.codice());
            if (!saldo || *saldo != Valuta(c.saldo()))
                throw std::runtime_error("saldo sbagliato del conto " + c.codice().toStdString() + ": "
                    + (saldo ? saldo->testoSql().toStdString() : std::string("nessuno")) + " invece di "
                    + std::to_string(c.saldo()));
            somma += saldo->decimillesimi();
        }
        const double t = SecondiDa(inizio);
        benchmark::DoNotOptimize(somma);
        return t;
    };
}

// The floor: the account's progressive by the table's key, one prepared SELECT, values bound.
struct SelectNuda
{
    SelectNuda(Azienda &a, const std::vector<Conto> &conti)
        : q(a.conn.database(a.chiave))
        , conti(conti)
    {
        q.setForwardOnly(true);
        if (!q.prepare(
                QStringLiteral("SELECT SaldoIniziale, ProgrDare, ProgrAvere FROM PdcProg WHERE Anno = ? "
                               "AND PartTipo = ? AND CoPartGruppo = ? AND CoPartMastro = ? AND "
                               "CoPartConto = ?")))
            throw std::runtime_error("prepare non riuscito: " + q.lastError().text().toStdString());
    }

    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        double somma = 0;
        int trovati = 0;
        for (const Conto &c : conti) {
            q.bindValue(0, Anno);
            q.bindValue(1, c.tipo);
            q.bindValue(2, c.gruppo);
            q.bindValue(3, c.mastro);
            q.bindValue(4, c.conto);
            if (!q.exec())
                throw std::runtime_error("select grezza non riuscita: " + q.lastError().text().toStdString());
            if (q.next()) {
                ++trovati;
                somma += q.value(0).toDouble() + q.value(1).toDouble() - q.value(2).toDouble();
            }
            q.finish();
        }
        const double t = SecondiDa(inizio);
        benchmark::DoNotOptimize(somma);
        if (trovati != Saldi)
            throw std::runtime_error("un progressivo non è stato trovato");
        return t;
    }

    QSqlQuery q;
    const std::vector<Conto> &conti;
};

void BM_SaldoConto(benchmark::State &state, const MotoreBanco &motore, int numeroConti)
{
    Azienda &a = azienda(motore, numeroConti);
    const std::vector<Conto> conti = contiCasuali(numeroConti);
    SelectNuda nuda(a, conti);
    for (auto _ : state) {
        const Esito e = Confronta(programma(a, conti), [&] { return nuda.misura(); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1e6 / Saldi); // microseconds per balance
    }
    state.counters["conti"] = numeroConti;
}

// The balance on the larger chart against the smaller.
void BM_SaldoContoCrescita(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &piccola = azienda(motore, 1000);
    Azienda &grande = azienda(motore, 50000);
    const std::vector<Conto> contiPiccola = contiCasuali(1000);
    const std::vector<Conto> contiGrande = contiCasuali(50000);
    for (auto _ : state) {
        const Esito e = Confronta(programma(grande, contiGrande), programma(piccola, contiPiccola));
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1e6 / Saldi);
    }
}

const bool registrati = [] {
    Registra("SaldoConto/1000", [](benchmark::State &s, const MotoreBanco &m) { BM_SaldoConto(s, m, 1000); });
    Registra(
        "SaldoConto/50000", [](benchmark::State &s, const MotoreBanco &m) { BM_SaldoConto(s, m, 50000); });
    Registra("SaldoConto/crescita", BM_SaldoContoCrescita);
    return true;
}();

} // namespace
