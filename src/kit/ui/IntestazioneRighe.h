#pragma once

#include <QHeaderView>

class QTableView;

namespace pn {

// The row numbers beside a grid of many rows, as wide as its widest number. Qt's own header
// measures up to two hundred of its numbers whenever rows are added, which a grid that gains a row
// at every line saved would pay at every line; the numbers grow with their place, so the first and
// the last shown are enough.
class IntestazioneRighe : public QHeaderView
{
public:
    explicit IntestazioneRighe(QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

// Puts one in place of the grid's row header, with that header's settings.
void ImpostaIntestazioneRighe(QTableView &griglia);

} // namespace pn
