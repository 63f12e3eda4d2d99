/*
 * Searches a grid downwards for a text in its visible columns, loading further rows from the model
 * as it goes and stopping at the first match.
 */
#include "kit/ui/RicercaRighe.h"

#include "kit/ui/TrovaTesto.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <algorithm>

namespace pn {

bool RigaContieneTesto(const QTableView &griglia, int riga, const QString &testo)
{
    const QAbstractItemModel *m = griglia.model();
    if (!m || testo.isEmpty())
        return false;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!griglia.isColumnHidden(c) && TestoContiene(m->index(riga, c).data(Qt::DisplayRole), testo))
            return true;
    return false;
}

int RigaSuccessivaConTesto(
    const QTableView &griglia, int da, const QString &testo, const std::function<void(int)> &prepara)
{
    QAbstractItemModel *m = griglia.model();
    if (!m || testo.isEmpty())
        return -1;
    // With da = -1 the search starts at row 0; row da itself is not tested.
    for (int r = std::max(da + 1, 0);; ++r) {
        // Row r must exist before it is prepared and searched, and one fetch may add too few rows.
        while (r >= m->rowCount() && m->canFetchMore({}))
            m->fetchMore({});
        if (r >= m->rowCount())
            return -1;
        if (prepara)
            prepara(r);
        if (RigaContieneTesto(griglia, r, testo))
            return r;
    }
}

} // namespace pn
