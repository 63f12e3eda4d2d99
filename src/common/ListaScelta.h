#pragma once

#include "kit/ui/MatriceControlli.h"

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace pn {

// The entry's fields at the top of a pick list over one of its lines, in the first three rows of
// `g`: number (box 120), date (130), causal (box and label 140), protocol (label 150) and
// document (label 160).
void CampiMovimentoLista(
    QGridLayout *g, QWidget *padre, MatriceControlli<QLineEdit> &txt, MatriceControlli<QLabel> &lab);

// The read-only grid of a pick list, one row chosen at a time, added to `layout`; a double-click
// chooses the row through `scelta`.
QTableView *GrigliaSceltaLista(QWidget *padre, QVBoxLayout *layout, const std::function<void()> &scelta);

} // namespace pn
