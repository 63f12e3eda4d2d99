// The row numbers of a lines grid are as wide as Qt's own header makes them, measured on the first
// and last number only, and stay so as rows come and go.

#include "kit/ui/IntestazioneRighe.h"

#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

TEST(IntestazioneRighe, LargaQuantoQuellaDiQt)
{
    QStandardItemModel modello(0, 3);
    QTableView qt, nostra;
    qt.setModel(&modello);
    nostra.setModel(&modello);
    ImpostaIntestazioneRighe(nostra);
    ASSERT_NE(dynamic_cast<IntestazioneRighe *>(nostra.verticalHeader()), nullptr);
    for (int righe : { 0, 1, 9, 10, 99, 100, 999, 1000, 1500 }) {
        SCOPED_TRACE(righe);
        modello.setRowCount(righe);
        EXPECT_EQ(nostra.verticalHeader()->sizeHint(), qt.verticalHeader()->sizeHint());
    }
    // Some rows hidden, the first and the last among them.
    nostra.setRowHidden(0, true);
    qt.setRowHidden(0, true);
    nostra.setRowHidden(1499, true);
    qt.setRowHidden(1499, true);
    EXPECT_EQ(nostra.verticalHeader()->sizeHint(), qt.verticalHeader()->sizeHint());
}

} // namespace
} // namespace pn::test
