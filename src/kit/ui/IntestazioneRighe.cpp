/*
 * Replaces a table's row header with one whose width hint measures at most two sections, whatever
 * the number of rows. ImpostaIntestazioneRighe installs it, and sizeHint then answers the view's
 * layout.
 */
#include "kit/ui/IntestazioneRighe.h"

#include <QTableView>

namespace pn {

IntestazioneRighe::IntestazioneRighe(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{ }

QSize IntestazioneRighe::sizeHint() const
{
    QSize s(0, 0);
    // With rows 1 to 1200 shown, only "1" and "1200" are measured. Hidden rows are passed over,
    // and with none shown the hint stays 0 by 0.
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i)) {
            s = s.expandedTo(sectionSizeFromContents(i));
            break;
        }
    for (int i = count() - 1; i >= 0; --i)
        if (!isSectionHidden(i)) {
            s = s.expandedTo(sectionSizeFromContents(i));
            break;
        }
    return s;
}

void ImpostaIntestazioneRighe(QTableView &griglia)
{
    QHeaderView *prima = griglia.verticalHeader();
    if (dynamic_cast<IntestazioneRighe *>(prima))
        return;
    // The settings are copied before setVerticalHeader, which deletes a header the grid owns.
    auto *nuova = new IntestazioneRighe(&griglia);
    if (prima) {
        nuova->setDefaultSectionSize(prima->defaultSectionSize());
        nuova->setMinimumSectionSize(prima->minimumSectionSize());
        nuova->setDefaultAlignment(prima->defaultAlignment());
        nuova->setSectionsClickable(prima->sectionsClickable());
        nuova->setHighlightSections(prima->highlightSections());
        nuova->setVisible(!prima->isHidden());
    }
    griglia.setVerticalHeader(nuova);
}

} // namespace pn
