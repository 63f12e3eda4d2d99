// The fixed decodings of the lookup library and a grid column shown through one of them.

#include "platform/lookup/DecodificaColonna.h"

#include <QLocale>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

namespace pn::test {

TEST(DecodificaColonna, TipoCompetenza)
{
    const QString d = QStringLiteral("TipoCompetenza");
    EXPECT_EQ(TestoDecodifica(d, QStringLiteral("G")), QStringLiteral("Giornaliera"));
    // Name and code both differ in case from the call above, so the match must ignore case for
    // each.
    EXPECT_EQ(
        TestoDecodifica(QStringLiteral("tipocompetenza"), QStringLiteral("m")), QStringLiteral("Mensile"));
    EXPECT_EQ(TestoDecodifica(d, QString()), QString());
    EXPECT_EQ(TestoDecodifica(d, QStringLiteral("X")), QStringLiteral("X")) << "unknown, as it stands";
    // An unknown decoding name behaves like an unknown code: the input comes back unchanged, even
    // though G is valid under TipoCompetenza.
    EXPECT_EQ(TestoDecodifica(QStringLiteral("Altro"), QStringLiteral("G")), QStringLiteral("G"));
}

// Laid out again with the column elsewhere, the grid decodes the new column only.
TEST(DecodificaColonna, SegueLaColonna)
{
    QStandardItemModel m(1, 3);
    // Every column holds the same M, so a differing text can only come from the column's delegate;
    // the model owns the items.
    for (int c = 0; c < 3; ++c)
        m.setItem(0, c, new QStandardItem(QStringLiteral("M")));
    QTableView v;
    v.setModel(&m);
    // Asks the delegate for the text without painting. A column with no delegate of its own falls
    // back to the view's default, which returns M unchanged; a failed cast gives an empty string
    // and fails the expectation.
    const auto mostrato = [&](int c) {
        const QModelIndex i = m.index(0, c);
        const auto *d = qobject_cast<QStyledItemDelegate *>(v.itemDelegateForIndex(i));
        return d ? d->displayText(i.data(), QLocale()) : QString();
    };
    DecodificaColonna(&v, 1, QStringLiteral("TipoCompetenza"));
    EXPECT_EQ(mostrato(0), QStringLiteral("M"));
    EXPECT_EQ(mostrato(1), QStringLiteral("Mensile"));
    DecodificaColonna(&v, 2, QStringLiteral("TipoCompetenza"));
    EXPECT_EQ(mostrato(1), QStringLiteral("M"));
    EXPECT_EQ(mostrato(2), QStringLiteral("Mensile"));
    // Column -1 matches no column, so the call only has to undo the decoding left on column 2.
    DecodificaColonna(&v, -1, QStringLiteral("TipoCompetenza"));
    EXPECT_EQ(mostrato(2), QStringLiteral("M"));
}

} // namespace pn::test
