// The header's line grid on an entry of 500 lines, among 10,000 entries of five lines: the grid's
// statement built and opened, its columns laid out, the debit totals read and every cell read as
// the view shows it, beside a bare prepared SELECT of the same rows (the same lines joined with
// their accounts, plain columns) in the same run. A second figure shows the same entry through the
// scratch table (copy under the window's tag, then the grid) beside the same bare SELECT.

#include "Banco.h"

#include "contesto/Messaggi.h"
#include "header/GrigliaTestata.h"
#include "platform/db/Transazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <chrono>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

// The large entry takes the number just after the seeded ones (1 to 10000), so it has a header and
// lines of its own in the same tables.
constexpr int Anno = 2026;
constexpr int Registrazioni = 10000;
constexpr int RighePerRegistrazione = 5;
constexpr int NumRegGrande = Registrazioni + 1; // the entry of 500 lines
constexpr int RigheGrande = 500;
constexpr int Conti = 200;
// Openings in one timed run; both sides repeat the same number, and the report divides by it.
constexpr int Aperture = 20;

// Fills the company in one transaction: 200 accounts, 10,000 entries of five lines, then the large
// entry. The maintenance calls come after the commit, when the rows are in place.
void riempi(Azienda &a)
{
    Transazione t(a.conn, a.chiave);
    QSqlQuery q(a.conn.database(a.chiave));
    q.prepare(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES (?, ?, ?, ?, '1')"));
    // Account i = 23 gets group 1 + 23 % 7 = 03, master 1 + 23 % 3 = 03 and account 023. The
    // account part alone is different for each i below 200, so no key repeats. The generated lines
    // must follow the same formula to find their account.
    for (int i = 0; i < Conti; ++i) {
        q.addBindValue(QStringLiteral("%1").arg(1 + i % 7, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1").arg(1 + i % 3, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Conto numero %1").arg(i));
        if (!q.exec())
            throw std::runtime_error("piano dei conti: " + q.lastError().text().toStdString());
    }
    // Both forms give one column i running from 0 to the argument inclusive, so callers pass the
    // count less one: the recursive form still adds a row while i is below the limit, and that
    // last row is the limit itself.
    const QString serie = a.server
        ? QStringLiteral("SELECT i FROM generate_series(0, %1) i")
        : QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n");
    const QString testo = a.server ? QStringLiteral("(%1)::text") : QStringLiteral("CAST(%1 AS TEXT)");
    // The SQLite form holds `%02d`, which QString::arg can itself take for a place marker. Here %1
    // is the lower number and is replaced first, so the format survives this call.
    const QString pad2
        = a.server ? QStringLiteral("lpad((%1)::text, 2, '0')") : QStringLiteral("printf('%02d', %1)");
    const QString pad3
        = a.server ? QStringLiteral("lpad((%1)::text, 3, '0')") : QStringLiteral("printf('%03d', %1)");
    a.conn.Scrivi(a.chiave,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, DescrAgg) "
            "SELECT %1, 1 + s.i, '2026-03-01', 'GIR', 'Euro', 1, 'Registrazione ' || %3 FROM (%2) s")
            .arg(Anno)
            .arg(serie.arg(Registrazioni - 1))
            .arg(testo.arg(QStringLiteral("s.i"))));
    // Every entry's lines, then the large entry's: the line index i of the whole set.
    const QString righe = QStringLiteral(
        "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
        "ContoPartita, DareAvere, ImportoMon, Importo, Cambio, PreProt, NumProt, DataProt, CentroDiCosto, "
        "DescrAgg) "
        "SELECT %1, %2, %3, %3, '1', %4, %5, %6, CASE WHEN s.i % 2 = 0 THEN 'D' ELSE 'A' END, 100 + s.i % "
        "50, "
        "100 + s.i % 50, 1, 'A', 1 + s.i % 900, '2026-03-01', 'AMM', 'Riga ' || %7 FROM (%8) s");
    // The index is reduced by the number of accounts before the group and master are taken from
    // it, as in the chart. Line i = 201 falls on account 001, group 02; 201 % 7 taken directly
    // would give group 06, a key that the chart does not have, and the join would find no
    // description.
    const QString gruppo = pad2.arg(QStringLiteral("1 + (s.i % %1) % 7").arg(Conti));
    const QString mastro = pad2.arg(QStringLiteral("1 + (s.i % %1) % 3").arg(Conti));
    const QString conto = pad3.arg(QStringLiteral("s.i % %1").arg(Conti));
    a.conn.Scrivi(a.chiave,
        righe.arg(Anno)
            .arg(QStringLiteral("1 + s.i / %1").arg(RighePerRegistrazione))
            .arg(QStringLiteral("1 + s.i % %1").arg(RighePerRegistrazione))
            .arg(gruppo, mastro, conto, testo.arg(QStringLiteral("s.i")),
                serie.arg(Registrazioni * RighePerRegistrazione - 1)));
    a.conn.Scrivi(a.chiave,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (%1, %2, "
            "'2026-03-02', 'GIR', 'Euro', 1)")
            .arg(Anno)
            .arg(NumRegGrande));
    // The index starts again from 0, so the lines are numbered 1 to 500 and sides alternate from
    // debit: 250 debit lines, the number that the benchmark checks.
    a.conn.Scrivi(a.chiave,
        righe.arg(Anno)
            .arg(NumRegGrande)
            .arg(QStringLiteral("1 + s.i"))
            .arg(gruppo, mastro, conto, testo.arg(QStringLiteral("s.i")), serie.arg(RigheGrande - 1)));
    t.conferma();
    Manutenzione(a, QStringLiteral("MovPnTes"));
    Manutenzione(a, QStringLiteral("MovPnDett"));
    Manutenzione(a, QStringLiteral("PianoConti"));
}

// The grid as the header shows an entry: statement, layout, totals, every cell as shown.
struct Griglia
{
    // With `tmp` set, each opening first goes through the scratch table; otherwise the grid reads
    // the entry's lines directly.
    explicit Griglia(Azienda &a, bool tmp)
        : a(a)
        , tmp(tmp)
    { }

    // Returns the seconds of all the openings together. Grid and view are kept from one opening to
    // the next, while the request is built anew each time.
    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Aperture; ++i) {
            RichiestaGrigliaTestata r;
            r.testata = QStringLiteral("MovPnTes");
            r.righe = QStringLiteral("MovPnDett");
            r.sorgente = r.righe;
            r.anno = Anno;
            r.numReg = NumRegGrande;
            r.tipoDett = QStringLiteral("D");
            r.personali = &griglia.colonneDiv;
            // The copy is made inside the timed loop, at each opening, so its cost is part of the
            // figure. The same tag goes to the copy and to the request, which ties the grid to the
            // rows copied under it.
            if (tmp) {
                const QString etichetta = EtichettaDettTmp(
                    QStringLiteral("banco"), QStringLiteral("BANCO"), QStringLiteral("frmPNTestN"));
                r.sorgente
                    = SorgenteDettTmp(a.ctx, MessaggiProgramma(), etichetta, r.anno, r.numReg, r.righe);
                r.utente = etichetta;
            }
            griglia.Apri(a.conn, a.chiave, r);
            vista.setModel(&griglia.Modello());
            griglia.FormatColDett(vista, { QStringLiteral("#,##0.00"), QStringLiteral("#,##0.00") }, 1.0);
            const TotaliDare t = GrigliaTestata::LeggiTotaliDare(a.conn, a.chiave, r);
            benchmark::DoNotOptimize(t.importo);
            ModelloLista &m = griglia.Modello();
            m.Conta();
            // An incomplete grid would look fast, so a wrong count stops the run: 500 lines, and
            // 250 of them debit because the sides alternate.
            if (m.rowCount() != RigheGrande || t.righe != RigheGrande / 2)
                throw std::runtime_error("griglia incompleta");
            // Nothing here shows the view, so no painting asks for the cells; this loop reads them
            // all in its place.
            for (int riga = 0; riga < m.rowCount(); ++riga)
                for (int c = 0; c < m.columnCount(); ++c)
                    benchmark::DoNotOptimize(m.data(m.index(riga, c)));
        }
        return SecondiDa(inizio);
    }

    Azienda &a;
    bool tmp;
    GrigliaTestata griglia;
    // Declared after the grid and so destroyed before it: the view points to the model the grid
    // hands out.
    QTableView vista;
};

// The floor: the same lines with their accounts' descriptions by one prepared SELECT, plain columns.
struct SelectNuda
{
    // The statement is prepared once, here, outside the timing; only binding, running and reading
    // are measured. Forward-only must be set before prepare() to take effect.
    explicit SelectNuda(Azienda &a)
        : q(a.conn.database(a.chiave))
    {
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral(
                "SELECT MovPnDett.GruppoPartita, MovPnDett.MastroPartita, MovPnDett.ContoPartita, "
                "PianoConti.Descrizione, MovPnDett.DareAvere, MovPnDett.ImportoMon, MovPnDett.Importo, "
                "MovPnDett.ImpostaIndetr, MovPnDett.PreProt, MovPnDett.NumProt, MovPnDett.DataProt, "
                "MovPnDett.PreDoc, MovPnDett.NumDoc, MovPnDett.DataDoc, MovPnDett.CentroDiCosto, "
                "MovPnDett.DescrAgg FROM MovPnDett LEFT JOIN PianoConti ON MovPnDett.GruppoPartita = "
                "PianoConti.Gruppo AND MovPnDett.MastroPartita = PianoConti.Mastro AND "
                "MovPnDett.ContoPartita = PianoConti.Conto WHERE MovPnDett.Anno = ? AND MovPnDett.NumReg = ? "
                "ORDER BY MovPnDett.RigReg")))
            throw std::runtime_error("select grezza non preparata: " + q.lastError().text().toStdString());
    }

    // Runs the prepared statement as many times as the grid is opened, so that the two totals
    // compare directly, and throws if a pass does not yield the 500 lines.
    double misura()
    {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Aperture; ++i) {
            q.bindValue(0, Anno);
            q.bindValue(1, NumRegGrande);
            if (!q.exec())
                throw std::runtime_error("select grezza non riuscita: " + q.lastError().text().toStdString());
            int righe = 0;
            while (q.next()) {
                ++righe;
                // 16 is the number of columns in the SELECT above; change them together, or some
                // cells go unread or are asked for past the end.
                for (int c = 0; c < 16; ++c)
                    benchmark::DoNotOptimize(q.value(c));
            }
            // Frees the result set but leaves the statement prepared for the next pass.
            q.finish();
            if (righe != RigheGrande)
                throw std::runtime_error("select grezza incompleta");
        }
        return SecondiDa(inizio);
    }

    QSqlQuery q;
};

// Both variants ask for the company under the same name and filling. Grid and statement are built
// before the loop, outside the measured time, and each iteration reports the program side's own
// seconds as its time.
void BM_Griglia(benchmark::State &state, const MotoreBanco &motore, bool tmp)
{
    Azienda &a = AziendaDi(motore, "griglia500", riempi);
    Griglia griglia(a, tmp);
    SelectNuda nuda(a);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return griglia.misura(); }, [&] { return nuda.misura(); });
        state.SetIterationTime(e.programma);
        // Seconds for 20 openings become milliseconds for one: 0.4 s × 1000 / 20 = 20 ms.
        Riporta(state, e, 1000.0 / Aperture); // milliseconds per showing
    }
    state.counters["righe"] = RigheGrande;
    // Read after the loop, once the grid has been opened and its model has columns to count.
    state.counters["colonne"] = griglia.griglia.Modello().columnCount();
}

// Initialising this constant registers the benchmarks while the program's static objects are set
// up. The lambdas fix `tmp`, since a registered function takes only the state and the engine.
const bool registrati = [] {
    Registra("Griglia/righe_500", [](benchmark::State &s, const MotoreBanco &m) { BM_Griglia(s, m, false); });
    Registra("Griglia/righe_500_appoggio",
        [](benchmark::State &s, const MotoreBanco &m) { BM_Griglia(s, m, true); });
    return true;
}();

} // namespace
