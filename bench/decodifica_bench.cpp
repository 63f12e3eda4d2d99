// The decode of an account code through the lookup library, against one prepared SELECT of the
// same row by the chart's key with the code bound, on charts of 50,000 and 500,000 accounts; and
// the decode on the larger chart against the smaller (flat: near 1).

#include "Banco.h"

#include "kit/lookup/LibreriaAiuti.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Decodifiche = 1024;

// The accounts 0 … conti − 1: group 10 + n / 100000, master (n / 1000) % 100, account n % 1000.
Riempimento piano(int conti)
{
    return [conti](Azienda &a) {
        if (a.server)
            Esegui(a,
                QStringLiteral(
                    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) SELECT "
                    "lpad((10 + i / 100000)::text, 2, '0'), lpad(((i / 1000) % 100)::text, 2, '0'), "
                    "lpad((i % 1000)::text, 6, '0'), 'Conto numero ' || i, (1 + i % 3)::text "
                    "FROM generate_series(0, %1) i")
                    .arg(conti - 1));
        else
            Esegui(a,
                QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) "
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ")
                    + QString::number(conti - 1)
                    + QStringLiteral(
                        ") SELECT printf('%02d', 10 + i / 100000), printf('%02d', (i / 1000) % 100), "
                        "printf('%06d', i % 1000), 'Conto numero ' || i, CAST(1 + i % 3 AS TEXT) FROM n"));
        Manutenzione(a, QStringLiteral("PianoConti"));
    };
}

struct Codice
{
    QString gruppo, mastro, conto;
    QString testo() const { return gruppo + u'-' + mastro + u'-' + conto; }
};

std::vector<Codice> codiciCasuali(int conti)
{
    std::mt19937 gen(20260315); // fixed seed: the same codes every run
    std::uniform_int_distribution<int> scelta(0, conti - 1);
    std::vector<Codice> c;
    for (int i = 0; i < Decodifiche; ++i) {
        const int n = scelta(gen);
        c.push_back({ QStringLiteral("%1").arg(10 + n / 100000, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg((n / 1000) % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(n % 1000, 6, 10, QLatin1Char('0')) });
    }
    return c;
}

// The lookup library on a company database, kept for the run.
struct Decodificatore
{
    explicit Decodificatore(Azienda &a, int conti)
        : codici(codiciCasuali(conti))
        , aiuti(a)
    { }

    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        int trovati = 0;
        for (const Codice &c : codici) {
            QVariant descr;
            QVariant valori = QStringList { QStringLiteral("Tipo") };
            trovati += aiuti.libreria().DecodCodiceSegno(QStringLiteral("Conto"), c.testo(), descr,
                           QVariant(), false, false, 0, QString(), QVariant(), valori, QString())
                == -1;
            benchmark::DoNotOptimize(descr);
        }
        const double t = SecondiDa(inizio);
        if (trovati != Decodifiche)
            throw std::runtime_error("un conto del piano non è stato trovato");
        return t;
    }

    std::vector<Codice> codici;
    AiutiBanco aiuti;
};

Azienda &azienda(const MotoreBanco &motore, int conti)
{
    return AziendaDi(motore, "piano" + std::to_string(conti), piano(conti));
}

// The floor: the same row by the chart's key, one prepared SELECT with the code bound.
struct SelectNuda
{
    SelectNuda(Azienda &a, const std::vector<Codice> &codici)
        : q(a.conn.database(a.chiave))
        , codici(codici)
    {
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT Descrizione, Tipo FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"));
    }

    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        int trovati = 0;
        for (const Codice &c : codici) {
            q.bindValue(0, c.gruppo);
            q.bindValue(1, c.mastro);
            q.bindValue(2, c.conto);
            if (!q.exec())
                throw std::runtime_error("select grezza non riuscita: " + q.lastError().text().toStdString());
            if (q.next()) {
                ++trovati;
                benchmark::DoNotOptimize(q.value(0).toString());
                benchmark::DoNotOptimize(q.value(1).toString());
            }
            q.finish();
        }
        const double t = SecondiDa(inizio);
        if (trovati != Decodifiche)
            throw std::runtime_error("un conto del piano non è stato trovato");
        return t;
    }

    QSqlQuery q;
    const std::vector<Codice> &codici;
};

void BM_Decodifica(benchmark::State &state, const MotoreBanco &motore, int conti)
{
    Azienda &a = azienda(motore, conti);
    Decodificatore d(a, conti);
    SelectNuda nuda(a, d.codici);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return d.misura(); }, [&] { return nuda.misura(); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1e6 / Decodifiche); // microseconds per decode
    }
    state.counters["conti"] = conti;
}

// The decode on the larger chart against the smaller; beside it, as `crescita_select`, the same
// ratio for the bare SELECT: what the engine's own index gives to a tenfold chart.
void BM_DecodificaCrescita(benchmark::State &state, const MotoreBanco &motore)
{
    Decodificatore piccolo(azienda(motore, 50000), 50000);
    Decodificatore grande(azienda(motore, 500000), 500000);
    SelectNuda nudaPiccola(azienda(motore, 50000), piccolo.codici);
    SelectNuda nudaGrande(azienda(motore, 500000), grande.codici);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return grande.misura(); }, [&] { return piccolo.misura(); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1e6 / Decodifiche);
        const Esito nude
            = Confronta([&] { return nudaGrande.misura(); }, [&] { return nudaPiccola.misura(); });
        state.counters["crescita_select"] = nude.rapporto;
    }
}

const bool registrati = [] {
    Registra(
        "Decodifica/50000", [](benchmark::State &s, const MotoreBanco &m) { BM_Decodifica(s, m, 50000); });
    Registra(
        "Decodifica/500000", [](benchmark::State &s, const MotoreBanco &m) { BM_Decodifica(s, m, 500000); });
    Registra("Decodifica/crescita", BM_DecodificaCrescita);
    return true;
}();

} // namespace
