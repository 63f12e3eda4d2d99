// The decode of one account code on a chart of 50,000 accounts, through the lookup library on an
// SQLite company file: the row is found by the key of the chart (group, master, account), so the
// time does not grow with the chart.

#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/lookup/LibreriaAiuti.h"
#include "platform/util/Utilita.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace pn;

namespace {

constexpr int Conti = 50000;

QString Conto(int i)
{
    return QStringLiteral("%1").arg(i % 1000, 6, 10, QLatin1Char('0'));
}
QString Mastro(int i)
{
    return QStringLiteral("%1").arg((i / 1000) % 100, 2, 10, QLatin1Char('0'));
}
QString Gruppo(int i)
{
    return QStringLiteral("%1").arg(10 + i / 100000, 2, 10, QLatin1Char('0'));
}

void BM_DecodificaContoSuPianoDa50000(benchmark::State &state)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("azienda.sqlite"));
    CreaDatabaseAzienda(file);
    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    {
        QSqlQuery q(conn.database(chiave));
        conn.IniziaTrans(chiave);
        q.prepare(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 0; i < Conti; ++i) {
            q.addBindValue(Gruppo(i));
            q.addBindValue(Mastro(i));
            q.addBindValue(Conto(i));
            q.addBindValue(QStringLiteral("Conto numero %1").arg(i));
            q.addBindValue(QString::number(1 + i % 3));
            q.exec();
        }
        conn.ConfermaTrans(chiave);
    }

    LibreriaAiuti lib;
    QWidget *principale = nullptr;
    MenuClient *host = nullptr;
    Contesto *contesto = nullptr;
    lib.Inizializza(principale, host, contesto, conn, chiave, &conn.DatabaseDao(chiave), 0xFFFFFF, 255,
        QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));

    std::mt19937 gen(20260315); // fixed seed: the same codes every run
    std::uniform_int_distribution<int> scelta(0, Conti - 1);
    std::vector<QString> codici;
    for (int i = 0; i < 1024; ++i) {
        const int n = scelta(gen);
        codici.push_back(Gruppo(n) + u'-' + Mastro(n) + u'-' + Conto(n));
    }
    size_t i = 0;
    int64_t trovati = 0;
    for (auto _ : state) {
        QVariant descr;
        QVariant valori = QStringList { QStringLiteral("Tipo") };
        trovati += lib.DecodCodiceSegno(QStringLiteral("Conto"), codici[i++ % codici.size()], descr,
                       QVariant(), false, false, 0, QString(), QVariant(), valori, QString())
            == -1;
        benchmark::DoNotOptimize(descr);
    }
    if (trovati != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("un conto del piano non è stato trovato");
}

} // namespace

BENCHMARK(BM_DecodificaContoSuPianoDa50000)->Unit(benchmark::kMicrosecond);
