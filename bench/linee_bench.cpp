// The line-page component over an SQLite company file whose working table holds 5,000 lines of
// one entry: opening the grid (the component bound and its first page read), going to the last
// line (every page read), and saving one changed line, each timed beside the bare statements of
// the same rows in the same run (a SELECT of all the lines in key order; an UPDATE of the one row
// in a transaction of its own). Reports microseconds per operation and each one's ratio to its
// floor; a save that read the grid again would fail the run.

#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace pn;

namespace {

// NumRif runs from 1 to this number without gaps, so the same constant serves as the expected row
// count and as the number of the last line.
constexpr int Righe = 5000;
// Rounds are repeated inside the single benchmark iteration, so 20 openings and 20 * 50 = 1000
// saves stand behind the averages.
constexpr int Giri = 20;
constexpr int Salvataggi = 50; // per round

double secondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// The window the component calls back. Its handlers do no work of their own, and PrepSql limits
// the grid to Anno 2026, the same rows the bare SELECT reads.
class FinestraBanco : public QWidget, public FinestraLinee
{
public:
    QVariant PersLPaPri(OpLinee, QVariant &, QVariantList &) override { return 0; }
    QVariant PersLPaDop(OpLinee, QVariant &, QVariantList &) override { return 0; }
    std::vector<CriterioRicerca> PrepSql() override
    {
        return { CriterioRicerca { QStringLiteral("Anno"), OperatoreRicerca::Uguale, 2026 } };
    }
    void ChiudiFrm() override { }
    void MenuFrm() override { }
};

// The widgets are children of finestra, which deletes them. pagina is declared last, so it is
// destroyed first, while the widgets it was given still exist.
struct Banco
{
    FinestraBanco finestra;
    QTableView *griglia = new QTableView(&finestra);
    QLineEdit *numero = new QLineEdit(&finestra);
    QLineEdit *testo = new QLineEdit(&finestra);
    std::unique_ptr<PaginaLinee> pagina;

    // Builds a new component over the same widgets at each call. The previous one is destroyed
    // when the pointer is assigned, so from the second round on its teardown is part of the timed
    // opening.
    void apri(DbConn &conn, const QString &chiave)
    {
        pagina = std::make_unique<PaginaLinee>(MessaggiProgramma());
        pagina->ImpostaTabella(QStringLiteral("FatTest"));
        pagina->ImpostaGriglia(griglia);
        pagina->DefinisciCampo(QStringLiteral("NumRif"), numero, QStringLiteral("Riga"), 1);
        pagina->DefinisciCampo(QStringLiteral("FattAccomp"), testo, QStringLiteral("Descrizione"));
        for (OpLinee op : { OpLinee::NuovaRiga, OpLinee::SalvaRiga, OpLinee::ScriviRiga, OpLinee::Cancella,
                 OpLinee::LineaMostrata, OpLinee::ColoreNormale, OpLinee::StatoCambiato,
                 OpLinee::ControllaRiga })
            pagina->ChiediEvento(op, true);
        // Binding comes last, once the table, grid, fields and events have been set.
        pagina->Collega(finestra, conn, chiave);
    }
};

void BM_PaginaLinee(benchmark::State &state)
{
    // Declared before conn, so the directory is removed only after the connection is gone.
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("ditta.sqlite"));
    CreaDatabaseAzienda(file);
    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    // One transaction around all the inserts; without it SQLite would commit each row separately
    // and the filling would be far slower.
    conn.IniziaTrans(chiave);
    {
        QSqlQuery q(conn.database(chiave));
        q.prepare(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, ?, ?)"));
        for (int n = 1; n <= Righe; ++n) {
            q.addBindValue(n);
            q.addBindValue(QStringLiteral("Riga %1").arg(n));
            if (!q.exec())
                throw std::runtime_error("inserimento delle righe non riuscito");
        }
    }
    conn.ConfermaTrans(chiave);

    Banco banco;
    double selectNudo = 0, apertura = 0, fine = 0, updateNudo = 0, salva = 0;
    QVariant sink;
    // Shared by the bare and the component's writes and never reset, so each write stores a new
    // text: in the first round the bare updates take 1 to 50 and the saves 51 to 100.
    int versione = 0;
    for (auto _ : state) {
        // Sums only the timed stretches of the round; the row checks and the typing of new text
        // stay out of it.
        double giro = 0;
        for (int g = 0; g < Giri; ++g) {
            {
                // The clock starts before the query is built, so preparing the statement counts in
                // the floor at every round.
                const auto t = std::chrono::steady_clock::now();
                QSqlQuery q(conn.database(chiave));
                q.setForwardOnly(true);
                q.exec(QStringLiteral(
                    "SELECT Anno, NumRif, FattAccomp FROM FatTest WHERE Anno = 2026 ORDER BY Anno, NumRif"));
                int n = 0;
                while (q.next()) {
                    for (int k = 0; k < 3; ++k)
                        sink = q.value(k);
                    ++n;
                }
                const double s = secondiDa(t);
                if (n != Righe)
                    throw std::runtime_error("righe mancanti");
                selectNudo += s;
                giro += s;
            }
            {
                const auto t = std::chrono::steady_clock::now();
                banco.apri(conn, chiave);
                const double s = secondiDa(t);
                apertura += s;
                giro += s;
            }
            {
                const auto t = std::chrono::steady_clock::now();
                banco.pagina->EseguiTasto(QStringLiteral("Fine"));
                const double s = secondiDa(t);
                // The numero field is bound to NumRif, so it must show 5000 once the last line is
                // current.
                if (banco.numero->text().toInt() != Righe)
                    throw std::runtime_error("la fine non è l'ultima riga");
                fine += s;
                giro += s;
            }
            {
                const auto t = std::chrono::steady_clock::now();
                for (int i = 0; i < Salvataggi; ++i) {
                    conn.IniziaTrans(chiave);
                    conn.Scrivi(chiave,
                        QStringLiteral(
                            "UPDATE FatTest SET FattAccomp = 'Nuda %1' WHERE Anno = 2026 AND NumRif = %2")
                            .arg(++versione)
                            .arg(Righe - 1));
                    conn.ConfermaTrans(chiave);
                }
                const double s = secondiDa(t);
                updateNudo += s;
                giro += s;
            }
            {
                // Taken after the move to the end, so that only reads caused by the saves can
                // change the count.
                const int letture = banco.pagina->Modello().LettureEseguite();
                double s = 0;
                for (int i = 0; i < Salvataggi; ++i) {
                    // The text is set before the clock starts; what is timed is the save alone,
                    // whose empty result is taken as success.
                    banco.testo->setText(QStringLiteral("Versione %1").arg(++versione));
                    const auto t = std::chrono::steady_clock::now();
                    if (!banco.pagina->EseguiTasto(QStringLiteral("Salva")).isEmpty())
                        throw std::runtime_error("salvataggio rifiutato");
                    s += secondiDa(t);
                }
                if (banco.pagina->Modello().LettureEseguite() != letture)
                    throw std::runtime_error("il salvataggio ha riletto la griglia");
                salva += s;
                giro += s;
            }
        }
        state.SetIterationTime(giro);
    }
    benchmark::DoNotOptimize(sink);
    // The component is bound to this connection, so it is released before the connections are
    // closed.
    banco.pagina.reset();
    conn.ChiudiTutto();
    // With one iteration this gives 20 openings and 1000 writes; a total of 0.2 s over 20 openings
    // would be reported as 10000 microseconds.
    const double aperture = static_cast<double>(state.iterations()) * Giri;
    const double scritture = aperture * Salvataggi;
    state.counters["us_select_nudo"] = selectNudo / aperture * 1e6;
    state.counters["us_apertura"] = apertura / aperture * 1e6;
    state.counters["us_fine"] = fine / aperture * 1e6;
    state.counters["us_update_nudo"] = updateNudo / scritture * 1e6;
    state.counters["us_salva"] = salva / scritture * 1e6;
    // Totals can be divided directly, because both sides of each ratio ran the same number of
    // times.
    state.counters["rapporto_apertura"] = apertura / selectNudo;
    state.counters["rapporto_fine"] = fine / selectNudo;
    state.counters["rapporto_salva"] = salva / updateNudo;
}

} // namespace

// Manual time makes the benchmark report the sum passed to SetIterationTime, leaving out the
// checks between the measurements.
BENCHMARK(BM_PaginaLinee)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
