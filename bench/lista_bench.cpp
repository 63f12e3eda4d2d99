// The entry list on a journal of 200,000 entries and 1,000,000 lines (ten years): opening the
// list on the working year and reading its first page, and the first page with a date filter,
// each beside a bare indexed SELECT of the same page (the same rows and plain columns, one
// prepared statement) in the same run. Reports milliseconds per opening and the ratio; beside
// them the rows the list holds in memory, which stay the same whatever the journal's size. The
// list counts its rows after its first page is shown: that count is measured on its own, beside
// a bare COUNT(*) of the same rows.

#include "Banco.h"
#include "DatiBanco.h"
#include "ListaBanco.h"

#include "platform/db/Transazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Anni = 10;
constexpr int PrimoAnno = 2016;
constexpr int PerAnno = 20000;
constexpr int RighePerRegistrazione = 5;
constexpr int AnnoLista = PrimoAnno + Anni - 1; // the working year: the last rows of the table
constexpr int RighePagina = 100;
constexpr int Aperture = 20;

void riempi(Azienda &a)
{
    const int registrazioni = Anni * PerAnno;
    const int righe = registrazioni * RighePerRegistrazione;
    Transazione t(a.conn, a.chiave);
    InserisciTestate(a, PrimoAnno, Anni, PerAnno);
    if (a.server) {
        a.conn.Scrivi(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, DareAvere, ImportoMon, GruppoPartita, "
                "MastroPartita, ContoPartita) SELECT %1 + (i / %4) / %2, 1 + (i / %4) % %2, 1 + i % %4, "
                "CASE WHEN i % %4 = 0 THEN 'D' ELSE 'A' END, 100, lpad((1 + i % 7)::text, 2, '0'), "
                "lpad((1 + i % 3)::text, 2, '0'), lpad((i % 500)::text, 6, '0') "
                "FROM generate_series(0, %3) i")
                .arg(PrimoAnno)
                .arg(PerAnno)
                .arg(righe - 1)
                .arg(RighePerRegistrazione));
    } else {
        a.conn.Scrivi(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, DareAvere, ImportoMon, GruppoPartita, "
                "MastroPartita, ContoPartita) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                "FROM n WHERE i < %3) SELECT %1 + (i / %4) / %2, 1 + (i / %4) % %2, 1 + i % %4, CASE "
                "WHEN i % %4 = 0 THEN 'D' ELSE 'A' END, 100, printf('%02d', 1 + i % 7), printf('%02d', "
                "1 + i % 3), printf('%06d', i % 500) FROM n")
                .arg(PrimoAnno)
                .arg(PerAnno)
                .arg(righe - 1)
                .arg(RighePerRegistrazione));
    }
    t.conferma();
    Manutenzione(a, QStringLiteral("MovPnTes"));
    Manutenzione(a, QStringLiteral("MovPnDett"));
}

struct Lista : ComandiListaBanco
{
    explicit Lista(Azienda &a)
        : ComandiListaBanco(a, AnnoLista, AnnoLista)
    {
        comandi.DefinisciColonna(QStringLiteral("DataReg"), &data, QStringLiteral(">="), 8);
        comandi.DefinisciColonna(QStringLiteral("DataReg"), &dataA, QStringLiteral("<="), 8, true);
    }

    // "Ricerca", then every cell of the first page read as the grid would show it.
    double misura(bool conData)
    {
        data.setText(conData ? QStringLiteral("01/06/%1").arg(AnnoLista) : QString());
        dataA.setText(conData ? QStringLiteral("30/06/%1").arg(AnnoLista) : QString());
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Aperture; ++i) {
            comandi.EseguiTasto(QStringLiteral("Ricerca"));
            ModelloLista &m = comandi.Modello();
            if (m.rowCount() == 0)
                throw std::runtime_error("lista vuota");
            const int righe = std::min(RighePagina, m.rowCount());
            for (int r = 0; r < righe; ++r)
                for (int c = 0; c < m.columnCount(); ++c)
                    benchmark::DoNotOptimize(m.data(m.index(r, c)));
        }
        return SecondiDa(inizio);
    }

    QLineEdit data, dataA;
};

// The floor: the same page of the same rows, plain columns, by one prepared SELECT on the index.
struct PaginaNuda
{
    explicit PaginaNuda(Azienda &a)
        : q(a.conn.database(a.chiave))
    {
        q.setForwardOnly(true);
        if (!q.prepare(
                QStringLiteral("SELECT %1 FROM MovPnTes WHERE Anno = ? AND DataReg >= ? AND DataReg <= ? "
                               "ORDER BY DataReg, NumReg LIMIT %2")
                    .arg(ColonneNudeTestate)
                    .arg(RighePagina)))
            throw std::runtime_error("select grezza non preparata: " + q.lastError().text().toStdString());
    }

    double misura(bool conData)
    {
        const QDate da = conData ? QDate(AnnoLista, 6, 1) : QDate(AnnoLista, 1, 1);
        const QDate a = conData ? QDate(AnnoLista, 6, 30) : QDate(AnnoLista, 12, 31);
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Aperture; ++i) {
            q.bindValue(0, AnnoLista);
            q.bindValue(1, da.toString(Qt::ISODate));
            q.bindValue(2, a.toString(Qt::ISODate));
            if (!q.exec())
                throw std::runtime_error("select grezza non riuscita: " + q.lastError().text().toStdString());
            if (LeggiPaginaNuda(q) == 0)
                throw std::runtime_error("pagina vuota");
        }
        return SecondiDa(inizio);
    }

    QSqlQuery q;
};

void BM_Lista(benchmark::State &state, const MotoreBanco &motore, bool conData)
{
    Azienda &a = AziendaDi(motore, "giornale1m", riempi);
    Lista lista(a);
    PaginaNuda nuda(a);
    for (auto _ : state) {
        const Esito e
            = Confronta([&] { return lista.misura(conData); }, [&] { return nuda.misura(conData); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Aperture); // milliseconds per opening
    }
    state.counters["righe_giornale"] = Anni * PerAnno * RighePerRegistrazione;
    state.counters["righe_lista"] = lista.comandi.Modello().rowCount();
    state.counters["pagine_in_memoria"] = lista.comandi.Modello().PagineInMemoria();
}

// The count that follows the first page, against a bare prepared COUNT(*) of the same rows.
void BM_ListaConteggio(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "giornale1m", riempi);
    Lista lista(a);
    QSqlQuery nuda(a.conn.database(a.chiave));
    nuda.setForwardOnly(true);
    nuda.prepare(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = ?"));
    auto programma = [&] {
        double t = 0;
        for (int i = 0; i < Aperture; ++i) {
            lista.comandi.EseguiTasto(QStringLiteral("Ricerca"));
            const auto inizio = std::chrono::steady_clock::now();
            lista.comandi.Modello().Conta();
            t += SecondiDa(inizio);
            if (lista.comandi.Modello().rowCount() != PerAnno)
                throw std::runtime_error("conteggio sbagliato");
        }
        return t;
    };
    auto pavimento = [&] {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Aperture; ++i) {
            nuda.bindValue(0, AnnoLista);
            if (!nuda.exec() || !nuda.next())
                throw std::runtime_error("conteggio grezzo non riuscito");
            benchmark::DoNotOptimize(nuda.value(0));
            nuda.finish();
        }
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Aperture);
    }
}

const bool registrati = [] {
    Registra("Lista/conteggio", BM_ListaConteggio);
    Registra("Lista/apertura", [](benchmark::State &s, const MotoreBanco &m) { BM_Lista(s, m, false); });
    Registra("Lista/filtro_data", [](benchmark::State &s, const MotoreBanco &m) { BM_Lista(s, m, true); });
    return true;
}();

} // namespace
