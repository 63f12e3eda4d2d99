#pragma once

#include <functional>

#include <QString>

class QTableView;

namespace pn {

// Whether a grid row holds `testo` (the rule of TestoContiene) in one of the columns the grid shows.
bool RigaContieneTesto(const QTableView &griglia, int riga, const QString &testo);

// The first grid row after `da` (rows from 0, -1 from the top) that holds the text, in the grid's
// order; the model reads further rows as the search goes on (`prepara`, when given, readies each
// row before it is searched). -1 when none does.
int RigaSuccessivaConTesto(
    const QTableView &griglia, int da, const QString &testo, const std::function<void(int)> &prepara = {});

} // namespace pn
