// The page-command component on the journal header (its 43 registered fields in line edits,
// every callback asked for) over an SQLite company file whose MovPnTes holds 100,000 or
// 1,000,000 headers: "Successivo", "Precedente" and a search by year and number, each timed
// beside a bare indexed single-row SELECT of the same row (the 43 columns, read through the
// driver; prepared once, the key bound) in the same run. Reports microseconds per operation and each one's
// ratio to the SELECT; comparing the two table sizes shows whether the time grows with the table.
// A search lands anywhere in the file, where next and previous read rows that follow one another:
// the search is set beside the same SELECT run with keys drawn as the search draws them
// (`us_nudo_casuale`); `rapporto_ricerca_in_fila` keeps it beside the floor of next and previous.

#include "contesto/Messaggi.h"
#include "header/RecordTestata.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace pn;

namespace {

constexpr int Anni = 10;
constexpr int PrimoAnno = 2016;
constexpr int Operazioni
    = 200; // per kind and round: short rounds, so a change of load weighs on every kind alike
constexpr int Giri = 30;

double secondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

struct Archivio
{
    QTemporaryDir cartella;
    QString file;
    int righe = 0;
};

// A company file with `righe` headers spread over ten years, from a fixed seed.
std::unique_ptr<Archivio> creaArchivio(int righe)
{
    auto a = std::make_unique<Archivio>();
    a->file = a->cartella.filePath(QStringLiteral("ditta.sqlite"));
    a->righe = righe;
    CreaDatabaseAzienda(a->file);
    DbConn conn;
    const QString chiave = conn.ApriDb(a->file);
    std::mt19937 gen(20260101);
    std::uniform_int_distribution<int> giorno(0, 364);
    const QStringList causali { QStringLiteral("FV"), QStringLiteral("FA"), QStringLiteral("GI"),
        QStringLiteral("INC"), QStringLiteral("PAG") };
    std::uniform_int_distribution<int> causale(0, static_cast<int>(causali.size()) - 1);
    conn.IniziaTrans(chiave);
    {
        QSqlQuery q(conn.database(chiave));
        q.prepare(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrCausale, PreProt, "
                           "NumProt, DataProt, DescrAgg, Moneta, Cambio, RifAnniPrec, BlackList, "
                           "OperazRilev, IvaPerCassa) VALUES (?, ?, ?, ?, ?, 'V1', ?, ?, ?, 'Euro', 1, "
                           "'N', 'N', 'N', 'N')"));
        const int perAnno = righe / Anni;
        for (int y = 0; y < Anni; ++y)
            for (int n = 1; n <= perAnno; ++n) {
                const QString data = QDate(PrimoAnno + y, 1, 1).addDays(giorno(gen)).toString(Qt::ISODate);
                const QString c = causali.at(causale(gen));
                q.addBindValue(PrimoAnno + y);
                q.addBindValue(n);
                q.addBindValue(data);
                q.addBindValue(c);
                q.addBindValue(QStringLiteral("Causale %1").arg(c));
                q.addBindValue(n);
                q.addBindValue(data);
                q.addBindValue(QStringLiteral("Registrazione n. %1").arg(n));
                if (!q.exec())
                    throw std::runtime_error("inserimento delle testate non riuscito");
            }
    }
    conn.ConfermaTrans(chiave);
    conn.ChiudiTutto();
    return a;
}

class FinestraBanco : public QWidget, public FinestraPagina
{
public:
    QVariant PersPagPri(OpPagina, QVariant &, QVariantList &) override { return 0; }
    QVariant PersPagDop(OpPagina, QVariant &, QVariantList &) override { return 0; }
    void ChiudiFrm() override { }
    void MenuFrm() override { }
};

void BM_PaginaTestata(benchmark::State &state)
{
    const int righe = static_cast<int>(state.range(0));
    const auto archivio = creaArchivio(righe);
    DbConn conn;
    const QString chiave = conn.ApriDb(archivio->file);

    FinestraBanco finestra;
    std::map<int, QLineEdit *> txt;
    auto casella = [&](int i) -> QWidget * {
        auto &e = txt[i];
        if (!e)
            e = new QLineEdit(&finestra);
        return e;
    };
    PaginaComandi pagina(MessaggiProgramma());
    pagina.ImpostaTabella(QStringLiteral("MovPnTes"));
    for (OpPagina op :
        { OpPagina::Cancella, OpPagina::Ricerca, OpPagina::ControlloRecord, OpPagina::Salva,
            OpPagina::ScriviRiga, OpPagina::RecordMostrato, OpPagina::ControlloDati,
            OpPagina::ConfrontaModifiche, OpPagina::StatoCambiato, OpPagina::PaginaVuota, OpPagina::Duplica })
        pagina.ChiediEvento(op, true);
    RegistraCampiTestata(
        pagina, casella, PredefinitiTestata { QStringLiteral("2026"), QStringLiteral("15/03/2026"), 2026 });
    pagina.Collega(finestra, conn, chiave);

    const int perAnno = righe / Anni;
    std::mt19937 gen(77);
    std::uniform_int_distribution<int> anno(PrimoAnno, PrimoAnno + Anni - 1);
    std::uniform_int_distribution<int> numero(Operazioni + 1, perAnno - Operazioni - 1);
    QStringList colonne;
    for (const auto &c : pagina.CampiPagina())
        colonne << c->colonna;
    const QString elenco = colonne.join(QStringLiteral(", "));
    QSqlQuery riga(conn.database(chiave));
    riga.setForwardOnly(true);
    if (!riga.prepare(QStringLiteral("SELECT %1 FROM MovPnTes WHERE Anno = ? AND NumReg = ?").arg(elenco)))
        throw std::runtime_error("select della riga non preparata");

    auto mostra = [&](int a, int n) {
        if (pagina.Modo() != ModoPagina::Ricerca)
            pagina.EseguiTasto(QStringLiteral("Ricerca")); // back to search
        txt[20]->setText(QString::number(a));
        txt[10]->setText(QString::number(n));
        pagina.EseguiTasto(QStringLiteral("Ricerca"));
        if (pagina.Modo() != ModoPagina::Visualizza)
            throw std::runtime_error("testata non trovata");
    };

    // Seconds for a SELECT of each of the keys `chiave` gives, every column read.
    QVariant sink;
    const auto selezioni = [&](const auto &chiave) {
        const auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < Operazioni; ++i) {
            const auto [a, n] = chiave(i);
            riga.bindValue(0, a);
            riga.bindValue(1, n);
            if (!riga.exec() || !riga.next())
                throw std::runtime_error("riga non trovata");
            for (int k = 0; k < colonne.size(); ++k)
                sink = riga.value(k);
            riga.finish();
        }
        return secondiDa(t);
    };

    double nudoCasuale = 0, nudo = 0, successivo = 0, precedente = 0, ricerca = 0;
    for (auto _ : state) {
        double giro = 0;
        for (int g = 0; g < Giri; ++g) {
            // The floor: one indexed SELECT of a row by its key, prepared once and run with the
            // key bound, every column read; for next and previous the keys follow one another.
            {
                const int a = anno(gen);
                const int n0 = numero(gen);
                const double s = selezioni([&](int i) { return std::pair { a, n0 + i }; });
                nudo += s;
                giro += s;
            }
            // The search's floor: the same SELECT with keys drawn as the search draws them, rows
            // scattered over the file whose pages the engine's cache seldom holds.
            {
                const double s = selezioni([&](int) { return std::pair { anno(gen), numero(gen) }; });
                nudoCasuale += s;
                giro += s;
            }
            {
                const int primo = numero(gen);
                mostra(anno(gen), primo);
                const auto t = std::chrono::steady_clock::now();
                for (int i = 0; i < Operazioni; ++i)
                    pagina.EseguiTasto(QStringLiteral("Successivo"));
                const double s = secondiDa(t);
                if (txt[10]->text().toInt() != primo + Operazioni)
                    throw std::runtime_error("la navigazione non è arrivata dove doveva");
                successivo += s;
                giro += s;
            }
            {
                const int ultimo = numero(gen);
                mostra(anno(gen), ultimo);
                const auto t = std::chrono::steady_clock::now();
                for (int i = 0; i < Operazioni; ++i)
                    pagina.EseguiTasto(QStringLiteral("Precedente"));
                const double s = secondiDa(t);
                if (txt[10]->text().toInt() != ultimo - Operazioni)
                    throw std::runtime_error("la navigazione non è arrivata dove doveva");
                precedente += s;
                giro += s;
            }
            {
                double s = 0;
                for (int i = 0; i < Operazioni; ++i) {
                    pagina.EseguiTasto(QStringLiteral("Ricerca"));
                    if (pagina.Modo() != ModoPagina::Ricerca)
                        throw std::runtime_error("la pagina non torna alla ricerca");
                    txt[20]->setText(QString::number(anno(gen)));
                    txt[10]->setText(QString::number(numero(gen)));
                    const auto t = std::chrono::steady_clock::now();
                    pagina.EseguiTasto(QStringLiteral("Ricerca"));
                    s += secondiDa(t);
                    if (pagina.Modo() != ModoPagina::Visualizza)
                        throw std::runtime_error("ricerca senza esito");
                }
                ricerca += s;
                giro += s;
            }
        }
        state.SetIterationTime(giro);
    }
    benchmark::DoNotOptimize(sink);
    riga = QSqlQuery();
    conn.ChiudiTutto();
    const double n = static_cast<double>(state.iterations()) * Giri * Operazioni;
    state.counters["us_select_nudo"] = nudo / n * 1e6;
    state.counters["us_successivo"] = successivo / n * 1e6;
    state.counters["us_precedente"] = precedente / n * 1e6;
    state.counters["us_ricerca"] = ricerca / n * 1e6;
    state.counters["rapporto_successivo"] = successivo / nudo;
    state.counters["rapporto_precedente"] = precedente / nudo;
    state.counters["us_nudo_casuale"] = nudoCasuale / n * 1e6;
    state.counters["rapporto_ricerca"] = ricerca / nudoCasuale;
    state.counters["rapporto_ricerca_in_fila"] = ricerca / nudo;
}

} // namespace

BENCHMARK(BM_PaginaTestata)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
