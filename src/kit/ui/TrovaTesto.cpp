/*
 * Searches the rows of a model in memory and builds the strip of controls for a search.
 * TrovaNelModello goes row by row and tests the chosen cells with TestoContiene. The strip comes
 * with its list of columns empty and its button not connected.
 */
#include "kit/ui/TrovaTesto.h"

#include "platform/db/RicercaTesto.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace pn {

bool TestoContiene(const QVariant &cella, const QString &cercato)
{
    // Every text contains the empty one, so without the first test an empty search would match any
    // cell.
    return !cercato.isEmpty() && MaiuscoleRicerca(cella.toString()).contains(MaiuscoleRicerca(cercato));
}

int TrovaNelModello(
    const QAbstractItemModel &modello, int da, const QList<int> &colonne, const QString &cercato)
{
    QList<int> dove = colonne;
    if (dove.isEmpty())
        for (int c = 0; c < modello.columnCount(); ++c)
            dove << c;
    for (int r = std::max(0, da); r < modello.rowCount(); ++r)
        for (int c : dove)
            if (TestoContiene(modello.index(r, c).data(Qt::DisplayRole), cercato))
                return r;
    return -1;
}

StrisciaTrova CreaStrisciaTrova(QWidget *parent)
{
    StrisciaTrova s;
    // The other controls are children of this widget and are deleted with it; the structure holds
    // plain pointers.
    s.riquadro = new QWidget(parent);
    s.riquadro->setObjectName(QStringLiteral("FraCerca"));
    auto *riga = new QHBoxLayout(s.riquadro);
    riga->setContentsMargins(0, 0, 0, 0);
    s.testo = new QLineEdit(s.riquadro);
    s.testo->setObjectName(QStringLiteral("txtCerca"));
    s.cerca = new QPushButton(QStringLiteral("Cerca in:"), s.riquadro);
    s.cerca->setObjectName(QStringLiteral("ComCerca"));
    s.colonne = new QComboBox(s.riquadro);
    s.colonne->setObjectName(QStringLiteral("CobCerca"));
    riga->addWidget(s.testo, 1);
    riga->addWidget(s.cerca);
    riga->addWidget(s.colonne);
    s.riquadro->setVisible(false);
    return s;
}

} // namespace pn
