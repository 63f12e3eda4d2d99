#pragma once

#include <QString>

class QWidget;

namespace pn {

struct Colonna;

// The catalogue column `colonna` of the working table `tabella` that a component binds
// `controllo` to; a text control then takes at most `lunghezza` characters of a text column.
// Raises, with source `fonte`, 3265 when the table (with the text `senzaTabella`) or the column
// is not in the catalogue, and 5 without a control.
const Colonna &ColonnaDelControllo(const QString &tabella, const QString &colonna, QWidget *controllo,
    double lunghezza, const QString &senzaTabella, const QString &fonte);

} // namespace pn
