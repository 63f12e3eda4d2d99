#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>

class QWidget;

namespace pn {

// The text of a control that a component binds to a column, whatever the kind of control: a
// line or text edit holds its text; a check box "S" ticked, "N" cleared, blank when grayed; a
// combo box the data of its current item when the items carry data, else its current text; a
// label the text it shows (a value the operator does not edit). Any other control holds no text.
QString TestoControllo(const QWidget *controllo);
void ImpostaTestoControllo(QWidget *controllo, const QString &testo);

// Calls `cambiato` whenever the control's text changes, by the operator or by code.
QMetaObject::Connection SuCambioControllo(
    QWidget *controllo, QObject *contesto, std::function<void()> cambiato);

// A line edit lays its text out without typographic shaping (kerning pairs, ligatures), which
// the Latin text of the books does without: a page that shows a record sets dozens of boxes, and
// shaping was half the cost of each. Other controls are left as they are.
void TestoSenzaModellatura(QWidget *controllo);

// The most characters a control may take (line edits only); 0 lifts the limit.
void ImpostaLunghezzaControllo(QWidget *controllo, int caratteri);

} // namespace pn
