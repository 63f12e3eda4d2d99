#pragma once

class QTableView;

namespace pn {

// Columns a bookkeeper can read: a grid's shown columns are widened until their caption and the
// text of their cells show whole (dates, numbers, codes), never made narrower. The width a window
// gives a column stays as its least; the rows measured are those in view and the first
// `righe` of the model (a paged model is not read further than it already is).
void AdattaColonne(QTableView &griglia, int righe = 200);

// Keeps a grid's columns fitted from now on, whatever model it shows: after every change of its
// rows, when it is shown or resized and as the operator scrolls to rows not seen yet. A column the
// operator resizes by hand keeps the width given until the rows are read again.
void TieniColonneAdattate(QTableView &griglia);

} // namespace pn
