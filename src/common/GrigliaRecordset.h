#pragma once

#include <QString>

class QAbstractItemModel;
class QTableView;

namespace pn {

class GestRecDat;

// A pick list's grid over an open recordset: the grid's current row moves the recordset, and the
// grid starts on the recordset's row, selected at column `colonna`.
void LegaGrigliaAlRecordset(
    QTableView *griglia, QAbstractItemModel *vista, GestRecDat *gest, const QString &chiave, int colonna);

} // namespace pn
