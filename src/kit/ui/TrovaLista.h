#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace pn {

class DbConn;
class ModelloLista;

// The searches of a paged list, run as queries on the server in the list's own order (its sort
// followed by its key columns) from a row's key, so that they read only the rows between the
// row they start from and the row they find, however long the list.

// The row (0-based) of the first row from `riga` onward (`riga` itself only when `inclusa`)
// that has, in one of the result columns `colonne` (none: every column), a text that holds
// `cercato` without regard to case; -1 when none.
int TrovaNellaLista(DbConn &conn, const QString &chiave, const ModelloLista &lista, int riga,
    const QList<int> &colonne, const QString &cercato, bool inclusa);

// The row (0-based) of the list that has this key (names as the model's ChiaveRiga gives them);
// -1 when the list does not hold it.
int RigaDellaChiave(
    DbConn &conn, const QString &chiave, const ModelloLista &lista, const QVariantMap &cercata);

} // namespace pn
