// A page of the entry list on a journal of 1,000,000 headers over ten years, read by the list's
// model as the grid reads it (every cell of the page, with the list's own statement and columns),
// beside a bare prepared SELECT of the same page on its index in the same run. `inizio` and
// `fine` are the first and the last page of the working year's list (the list as it opens, and
// Ctrl+End); `10anni` is the last page of the list over all ten years in date order. The rows are
// counted once before the measures: each measure drops the pages held, so that every page is
// read from the database.

#include "Banco.h"
#include "DatiBanco.h"

#include "lista/QueryListaTestate.h"
#include "platform/db/Dialetto.h"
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
constexpr int Letture = 20;

const TabelleLista Giornale { QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"),
    QStringLiteral("MovPnIva") };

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
    bool ultima = false; // the last page, else the first
};

// The condition of the list's year filter, as the list's filters write it.
QString doveAnni(const Azienda &a, bool dieciAnni)
{
    if (!dieciAnni)
        return QStringLiteral("MovPnTes.Anno = %1").arg(UltimoAnno);
    const Dialetto &d = a.conn.dialetto(a.chiave);
    return d.Probabile(QStringLiteral("MovPnTes.Anno >= %1").arg(PrimoAnno)) + QStringLiteral(" AND ")
        + d.Probabile(QStringLiteral("MovPnTes.Anno <= %1").arg(UltimoAnno));
}

// The list's model over the list's own statement, counted once.
struct ListaModello
{
    ListaModello(Azienda &a, const Pagina &p)
        : pagina(p)
    {
        const auto colonne = ColonneListaTestate(Giornale, {}, a.conn.dialetto(a.chiave));
        modello.ImpostaColonneChiave({ QStringLiteral("Anno"), QStringLiteral("NumReg") });
        modello.ImpostaPagina(RighePagina);
        modello.Apri(
            a.conn, a.chiave, ComposizioneListaTestate(Giornale, colonne, doveAnni(a, p.dieciAnni), {}));
        modello.Conta();
        if (modello.rowCount() != (p.dieciAnni ? Anni : 1) * PerAnno)
            throw std::runtime_error("righe della lista sbagliate");
    }

    double misura()
    {
        const int prima = pagina.ultima ? modello.rowCount() - RighePagina : 0;
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Letture; ++i) {
            modello.ImpostaPagina(RighePagina); // the pages held are dropped
            for (int r = prima; r < prima + RighePagina; ++r)
                for (int c = 0; c < modello.columnCount(); ++c)
                    benchmark::DoNotOptimize(modello.data(modello.index(r, c)));
        }
        return SecondiDa(inizio);
    }

    Pagina pagina;
    ModelloLista modello;
};

// The floor: the same page, plain columns, by one prepared SELECT on the index of the order (the
// last page read against it).
struct PaginaNuda
{
    PaginaNuda(Azienda &a, const Pagina &p)
        : q(a.conn.database(a.chiave))
    {
        const Dialetto &d = a.conn.dialetto(a.chiave);
        const bool indietro = p.ultima;
        const QString verso = indietro ? QStringLiteral(" DESC") : QString();
        const QString elenco = QStringLiteral(
            "Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, PreDoc, NumDoc, DataDoc, DescrAgg, "
            "StatoGio, StatoIva, PeriodoIva, AnnoIva, OperazRilev, Contratto, BlackList, Moneta");
        // The year range with the same hint for the planner that the list's filters give.
        const QString dove = p.dieciAnni ? d.Probabile(QStringLiteral("Anno >= ?")) + QStringLiteral(" AND ")
                + d.Probabile(QStringLiteral("Anno <= ?"))
                                         : QStringLiteral("Anno = ?");
        q.setForwardOnly(true);
        if (!q.prepare(
                QStringLiteral("SELECT %1 FROM MovPnTes WHERE %2 ORDER BY DataReg%3%4, NumReg%3, Anno%3 "
                               "LIMIT %5")
                    .arg(elenco, dove, verso, d.OrdineNulli(indietro))
                    .arg(RighePagina)))
            throw std::runtime_error("select grezza non preparata: " + q.lastError().text().toStdString());
        valori = p.dieciAnni ? QVariantList { PrimoAnno, UltimoAnno } : QVariantList { UltimoAnno };
    }

    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Letture; ++i) {
            for (int v = 0; v < valori.size(); ++v)
                q.bindValue(v, valori[v]);
            if (!q.exec())
                throw std::runtime_error("select grezza non riuscita: " + q.lastError().text().toStdString());
            int righe = 0;
            while (q.next()) {
                ++righe;
                for (int c = 0; c < 19; ++c)
                    benchmark::DoNotOptimize(q.value(c));
            }
            q.finish();
            if (righe != RighePagina)
                throw std::runtime_error("pagina grezza incompleta");
        }
        return SecondiDa(inizio);
    }

    QSqlQuery q;
    QVariantList valori;
};

void BM_ListaPagina(benchmark::State &state, const MotoreBanco &motore, const Pagina &p)
{
    Azienda &a = AziendaDi(motore, "testate1m", riempi);
    ListaModello lista(a, p);
    PaginaNuda nuda(a, p);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return lista.misura(); }, [&] { return nuda.misura(); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Letture); // milliseconds per page
    }
    state.counters["righe_lista"] = lista.modello.rowCount();
    state.counters["pagine_in_memoria"] = lista.modello.PagineInMemoria();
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
