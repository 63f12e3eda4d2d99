#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pn {

// The rule by which a row holds what the operator looks for: the text of a cell, as the grid
// shows it, contains the text typed, without regard to case, accented letters included, as the
// list's search in the database compares (MaiuscoleRicerca); blanks around the typed text count.
bool TestoContiene(const QVariant &cella, const QString &cercato);

// The first row of the model, forward from `da` (itself included), with a cell of one of
// `colonne` (all columns when empty) that holds `cercato`; -1 when none.
int TrovaNelModello(
    const QAbstractItemModel &modello, int da, const QList<int> &colonne, const QString &cercato);

// The search strip of a grid: the text to find, the button that finds it ("Cerca in:") and the
// columns it looks in, the first entry being every column. Hidden until the search is asked for.
struct StrisciaTrova
{
    QWidget *riquadro = nullptr;
    QLineEdit *testo = nullptr;
    QPushButton *cerca = nullptr;
    QComboBox *colonne = nullptr;
};
StrisciaTrova CreaStrisciaTrova(QWidget *parent);

// The caption of the first entry of the columns' list.
inline const char *const TutteLeColonne = "(tutte le colonne)";

} // namespace pn
