#pragma once

// Lines chosen in the grid of a long entry and deleted together, in either lines editor: the
// choices that cross the blocks the grid holds its lines in, and what must follow from them.

#include "platform/db/DbConn.h"
#include "support/ScelteColMouse.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QString>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace pn::test {

// The entry's lines, each numbered and identified by its place among them (1 to LineeLunghe).
inline constexpr int LineeLunghe = 1000;

struct CasoRigheScelte
{
    const char *nome;
    std::vector<std::pair<int, int>> scelte; // grid rows from 0, first and last of each run
    std::vector<int> scorri; // rows the grid is scrolled to between the choice and the delete
};

inline const std::vector<CasoRigheScelte> &CasiRigheScelte()
{
    static const std::vector<CasoRigheScelte> casi {
        { "dentroUnBlocco", { { 10, 40 } }, {} },
        { "sulBordoDiUnBlocco", { { 180, 230 } }, {} },
        // The grid scrolled away: the chosen rows' blocks are no longer held when the delete runs.
        { "blocchiNonPiuTenuti", { { 150, 210 } }, { 500, 900 } },
        { "piuBlocchiDiQuantiNeTiene", { { 100, 650 } }, { 900 } },
        { "sparse", { { 5, 5 }, { 199, 200 }, { 401, 401 }, { 999, 999 } }, { 600 } },
        { "tutte", { { 0, LineeLunghe - 1 } }, {} },
    };
    return casi;
}

// The rows a case chooses.
inline std::set<int> RigheDelCaso(const CasoRigheScelte &caso)
{
    std::set<int> righe;
    for (const auto &[da, a] : caso.scelte)
        for (int r = da; r <= a; ++r)
            righe.insert(r);
    return righe;
}

// The identities of the lines left, in order, when line identities are their row + `primaLiv`.
inline std::vector<int> LivelliRimasti(const CasoRigheScelte &caso, int primaLiv)
{
    const std::set<int> tolte = RigheDelCaso(caso);
    std::vector<int> rimasti;
    for (int r = 0; r < LineeLunghe; ++r)
        if (!tolte.count(r))
            rimasti.push_back(r + primaLiv);
    return rimasti;
}

// The choice made in the grid as the operator makes it with the mouse: a click on the first row of
// the first run and Shift and a click on its last; Ctrl and a click on the first row of each later
// run and Ctrl, Shift and a click on its last. Then the grid scrolled to the rows the case names,
// each read as the grid reads what it shows.
template<typename Carica>
void ScegliEScorri(QTableView &griglia, const CasoRigheScelte &caso, Carica &&carica)
{
    Qt::KeyboardModifiers tasti = Qt::NoModifier;
    for (const auto &[da, a] : caso.scelte) {
        CliccaRiga(griglia, da, tasti);
        if (a != da)
            CliccaRiga(griglia, a, tasti | Qt::ShiftModifier);
        tasti = Qt::ControlModifier;
    }
    QAbstractItemModel &m = *griglia.model();
    for (int r : caso.scorri) {
        griglia.scrollTo(m.index(r, m.columnCount() - 1));
        carica(r);
    }
}

// The staged payments the fixtures stand on lines: the edges of every choice and lines far away.
inline std::vector<int> LivelliConPagamenti(int primaLiv)
{
    std::vector<int> livelli;
    for (int r : { 0, 4, 5, 6, 9, 10, 40, 41, 99, 100, 149, 150, 179, 180, 198, 199, 200, 201, 210, 211, 230,
             231, 400, 401, 402, 500, 650, 651, 900, 998, 999 })
        livelli.push_back(r + primaLiv);
    return livelli;
}

// A payment staged on each of those lines of entry 2026/7, in order, state "P".
inline void PagamentiSulleRighe(const std::function<void(const QString &)> &esegui, int primaLiv)
{
    int progressivo = 0;
    for (int liv : LivelliConPagamenti(primaLiv))
        esegui(QStringLiteral("INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, "
                              "ImpPagato, Stato) VALUES (2026, 7, 2026, %1, %2, 10, 1, 'P')")
                   .arg(++progressivo)
                   .arg(liv));
}

// The staged payments as (line identity, state), in the order they were staged.
inline std::vector<std::pair<int, QString>> Pagamenti(DbConn &conn, const QString &chiave)
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q
        = conn.Interroga(chiave, QStringLiteral("SELECT RigLiv, Stato FROM ScadPnApp ORDER BY NumProg"));
    while (q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// The same as they must be after the case's delete: reset (0, "A") on the lines deleted, as staged
// on the others.
inline std::vector<std::pair<int, QString>> PagamentiDopo(const CasoRigheScelte &caso, int primaLiv)
{
    const std::set<int> tolte = RigheDelCaso(caso);
    std::vector<std::pair<int, QString>> attesi;
    for (int liv : LivelliConPagamenti(primaLiv))
        attesi.emplace_back(tolte.count(liv - primaLiv) ? std::pair<int, QString>(0, QStringLiteral("A"))
                                                        : std::pair<int, QString>(liv, QStringLiteral("P")));
    return attesi;
}

} // namespace pn::test
