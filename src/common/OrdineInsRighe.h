#pragma once

#include "kit/ui/MatriceControlli.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace pn {

// The personal order in which both line editors take the fields of a new line.
//
// The field indexes of a setting given by index ("40,30,20"), or by tab position (each position
// read as the field that has it when the window loads). A setting item that names no field of
// the window is left out, and so is a field listed twice, so that an old or mistyped setting
// never keeps an editor from opening.
QList<int> OrdineInsDaIndici(const QString &setting, const MatriceControlli<QLineEdit> &txt);
QList<int> OrdineInsDaTab(const QString &setting, const MatriceControlli<QLineEdit> &txt);

// Notes the line fields (those `dellaRiga` accepts) in the window's tab order as built, and the
// control that comes before them, so that the design order can be put back after an insertion.
void PreparaRipristinoOrdine(QWidget *finestra, const MatriceControlli<QLineEdit> &txt,
    const std::function<bool(QWidget *)> &dellaRiga, QList<QWidget *> &catena, QPointer<QWidget> &prima);

// While a new line is typed (`inserimento`) the listed fields come first in their order and the
// others follow in their own; otherwise the design order is back. A list of fewer than two fields
// changes nothing.
void ApplicaOrdineInsRighe(const QList<int> &ordine, const MatriceControlli<QLineEdit> &txt,
    const QList<QWidget *> &catena, QWidget *prima, bool inserimento);

} // namespace pn
