#pragma once

#include <QList>

class QWidget;

namespace pn {

// The tab order of a window as the suite numbers it: every control of the window has a tab
// index, its place in the window's focus chain counting from 0 (QWidget::setTabOrder arranges
// it). A control is a tab stop when it takes the focus from the Tab key; a control whose focus
// goes to another (the box inside a combo box) is part of that one and no stop of its own.

// The window's controls in tab order (controls of windows it owns are not among them).
QList<QWidget *> ControlliInOrdineTab(const QWidget *finestra);
// The control's tab index in its window; -1 for a window.
int TabIndex(const QWidget *controllo);
bool TabStop(const QWidget *controllo);
// A tab stop that can take the focus now: enabled and shown (or to be shown with its window).
bool PuoRicevereFuoco(const QWidget *controllo);
// The controls of the window that can take the focus at all, in the order of its chain: the ones
// whose order can be changed (a control without focus keeps its place).
QList<QWidget *> ControlliFuocoInOrdine(const QWidget *finestra);
// Chains the controls in this order; controls of other windows or without focus are skipped.
void ImpostaOrdineFuoco(const QList<QWidget *> &ordine);

} // namespace pn
