/*
 * Makes a recordset follow the current row of a grid, connecting first and then selecting the
 * recordset's own row. The grid needs its model beforehand, because setModel replaces the
 * selection model connected here.
 */
#include "common/GrigliaRecordset.h"

#include "platform/db/GestRecDat.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

namespace pn {

void LegaGrigliaAlRecordset(
    QTableView *griglia, QAbstractItemModel *vista, GestRecDat *gest, const QString &chiave, int colonna)
{
    QObject::connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, griglia,
        [gest, chiave](const QModelIndex &attuale) {
            if (attuale.isValid())
                gest->VaiPosizione(chiave, attuale.row());
        });
    // A negative position leaves the grid's selection untouched.
    const int posizione = gest->PosizioneRec(chiave);
    if (posizione >= 0)
        griglia->selectionModel()->setCurrentIndex(vista->index(posizione, colonna),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace pn
