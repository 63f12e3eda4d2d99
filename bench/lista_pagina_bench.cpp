// The entry list on a journal of 1,000,000 headers over ten years, opened as the operator opens
// it: the years typed in its filters and "Ricerca" (the first page), the count of its rows that
// follows, and for `fine` and `10anni` Ctrl+End (the last page); every cell of the pages read as
// the grid shows them. `inizio` and `fine` are the working year's list, `10anni` the list over all
// ten years in date order. Beside it, in the same run, the floor: the same pages, plain columns,
// by a prepared SELECT on the index of the order, and the rows counted by a prepared COUNT(*),
// the years bound.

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
constexpr int PerAnno = 100000;
constexpr int UltimoAnno = PrimoAnno + Anni - 1; // the working year
constexpr int RighePagina = 100;
constexpr int Letture = 10;

void riempi(Azienda &a)
{
    a.conn.SenzaTempoMassimo(a.chiave, true); // a million rows take the server longer than a statement may
    Transazione t(a.conn, a.chiave);
    InserisciTestate(a, PrimoAnno, Anni, PerAnno);
    t.conferma();
    a.conn.SenzaTempoMassimo(a.chiave, false);
    Manutenzione(a, QStringLiteral("MovPnTes"));
}

// Which list and which page.
struct Pagina
{
    bool dieciAnni = false; // the list over all the years, else the working year's
    bool ultima = false; // Ctrl+End after the opening
};

int righeAttese(const Pagina &p)
{
    return (p.dieciAnni ? Anni : 1) * PerAnno;
}

// The list-command component over the list, its years in the filters.
struct Lista : ComandiListaBanco
{
    Lista(Azienda &a, const Pagina &p)
        : ComandiListaBanco(a, p.dieciAnni ? PrimoAnno : UltimoAnno, UltimoAnno)
        , pagina(p)
    { }

    void leggiPagina(int prima)
    {
        ModelloLista &m = comandi.Modello();
        for (int r = prima; r < prima + RighePagina; ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
    }

    double misura()
    {
        ModelloLista &m = comandi.Modello();
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Letture; ++i) {
            comandi.EseguiTasto(QStringLiteral("Ricerca"));
            leggiPagina(0);
            m.Conta();
            if (m.rowCount() != righeAttese(pagina))
                throw std::runtime_error("righe della lista sbagliate");
            if (pagina.ultima) {
                comandi.EseguiTasto(QStringLiteral("Fine"));
                leggiPagina(m.rowCount() - RighePagina);
            }
        }
        return SecondiDa(inizio);
    }

    Pagina pagina;
};

// The floor: the pages by one prepared SELECT on the index of the order (the last page read
// against it), the rows by one prepared COUNT(*).
struct ListaNuda
{
    ListaNuda(Azienda &a, const Pagina &p)
        : pagina(p)
        , prima(a.conn.database(a.chiave))
        , ultima(a.conn.database(a.chiave))
        , conta(a.conn.database(a.chiave))
    {
        const Dialetto &d = a.conn.dialetto(a.chiave);
        // The year range with the same hint for the planner that the list's filters give.
        const QString dove = p.dieciAnni ? d.Probabile(QStringLiteral("Anno >= ?")) + QStringLiteral(" AND ")
                + d.Probabile(QStringLiteral("Anno <= ?"))
                                         : QStringLiteral("Anno = ?");
        auto prepara = [&](QSqlQuery &q, const QString &sql) {
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw std::runtime_error(
                    "select grezza non preparata: " + q.lastError().text().toStdString());
        };
        for (const bool indietro : { false, true }) {
            const QString verso = indietro ? QStringLiteral(" DESC") : QString();
            prepara(indietro ? ultima : prima,
                QStringLiteral(
                    "SELECT %1 FROM MovPnTes WHERE %2 ORDER BY DataReg%3%4, NumReg%3, Anno%3 LIMIT %5")
                    .arg(ColonneNudeTestate, dove, verso, d.OrdineNulli(indietro))
                    .arg(RighePagina));
        }
        prepara(conta, QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE ") + dove);
        valori = p.dieciAnni ? QVariantList { PrimoAnno, UltimoAnno } : QVariantList { UltimoAnno };
    }

    void esegui(QSqlQuery &q)
    {
        for (int v = 0; v < valori.size(); ++v)
            q.bindValue(v, valori[v]);
        if (!q.exec())
            throw std::runtime_error("select grezza non riuscita: " + q.lastError().text().toStdString());
    }

    void leggiPagina(QSqlQuery &q)
    {
        esegui(q);
        if (LeggiPaginaNuda(q) != RighePagina)
            throw std::runtime_error("pagina grezza incompleta");
    }

    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Letture; ++i) {
            leggiPagina(prima);
            esegui(conta);
            if (!conta.next() || conta.value(0).toInt() != righeAttese(pagina))
                throw std::runtime_error("conteggio grezzo sbagliato");
            conta.finish();
            if (pagina.ultima)
                leggiPagina(ultima);
        }
        return SecondiDa(inizio);
    }

    Pagina pagina;
    QSqlQuery prima, ultima, conta;
    QVariantList valori;
};

void BM_ListaPagina(benchmark::State &state, const MotoreBanco &motore, const Pagina &p)
{
    Azienda &a = AziendaDi(motore, "testate1m", riempi);
    Lista lista(a, p);
    ListaNuda nuda(a, p);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return lista.misura(); }, [&] { return nuda.misura(); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Letture); // milliseconds per opening
    }
    state.counters["righe_lista"] = lista.comandi.Modello().rowCount();
    state.counters["pagine_in_memoria"] = lista.comandi.Modello().PagineInMemoria();
}

const bool registrati = [] {
    Registra("ListaPagina/inizio", [](benchmark::State &s, const MotoreBanco &m) {
        BM_ListaPagina(s, m, { false, false });
    });
    Registra("ListaPagina/fine", [](benchmark::State &s, const MotoreBanco &m) {
        BM_ListaPagina(s, m, { false, true });
    });
    Registra("ListaPagina/10anni", [](benchmark::State &s, const MotoreBanco &m) {
        BM_ListaPagina(s, m, { true, true });
    });
    return true;
}();

} // namespace
