#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

namespace pn::test {

// The text a grid cuts, measured as the view draws it: the font's advance of the text, the style's
// margin on each side of it and the grid line inside the column. A caption is measured with the
// header's font and margins. Every row is brought into view in turn (as the operator scrolls), so
// that a grid that fits its columns to the rows it shows has the chance to. Each item names the
// cell: "row, caption: text (needs N px, has M)".
inline QStringList CelleTagliate(QTableView &griglia)
{
    QStringList tagliate;
    QAbstractItemModel *m = griglia.model();
    if (!m)
        return { QStringLiteral("griglia senza righe") };
    QCoreApplication::processEvents();
    const int margineCella
        = 2 * (griglia.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &griglia) + 1)
        + (griglia.showGrid() ? 1 : 0);
    QHeaderView *testata = griglia.horizontalHeader();
    const int margineTitolo = 2 * griglia.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, testata);
    const auto nome = [&](int c) { return m->headerData(c, Qt::Horizontal).toString(); };
    for (int c = 0; c < m->columnCount(); ++c) {
        if (griglia.isColumnHidden(c))
            continue;
        const int serve = QFontMetrics(testata->font()).horizontalAdvance(nome(c)) + margineTitolo;
        if (serve > griglia.columnWidth(c))
            tagliate << QStringLiteral("titolo %1 (serve %2 px, ha %3)")
                            .arg(nome(c))
                            .arg(serve)
                            .arg(griglia.columnWidth(c));
    }
    int primaMostrata = 0;
    while (primaMostrata < m->columnCount() - 1 && griglia.isColumnHidden(primaMostrata))
        ++primaMostrata;
    for (int r = 0; r < m->rowCount(); ++r) {
        griglia.scrollTo(m->index(r, primaMostrata));
        QCoreApplication::processEvents();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (griglia.isColumnHidden(c))
                continue;
            const QModelIndex i = m->index(r, c);
            const QString testo = i.data(Qt::DisplayRole).toString();
            const QVariant carattere = i.data(Qt::FontRole);
            const QFontMetrics fm(carattere.isValid() ? carattere.value<QFont>() : griglia.font());
            const int serve = fm.horizontalAdvance(testo) + margineCella;
            if (serve > griglia.columnWidth(c))
                tagliate << QStringLiteral("%1, %2: %3 (serve %4 px, ha %5)")
                                .arg(r)
                                .arg(nome(c), testo)
                                .arg(serve)
                                .arg(griglia.columnWidth(c));
        }
    }
    return tagliate;
}

} // namespace pn::test
