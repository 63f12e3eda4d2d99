// The order of the entry list by keys: F6 on a column, F6 again on it, and the rows read again by
// "Ricerca"; the caption's sign always tells the order the rows follow.

#include "header/BancoTestata.h"
#include "support/GuidaTasti.h"

#include "kit/ui/ModelloLista.h"
#include "lista/frmPNTestLis.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

class OrdineLista : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
        frmPNTest &f = banco->Finestra();
        f.Carica();
        ASSERT_EQ(f.oiLoadOk, 1);
        f.ButtonComando(QStringLiteral("Lista"));
        lista = f.findChild<frmPNTestLis *>();
        ASSERT_NE(lista, nullptr);
        AttendiFinche([this] { return !lista->timVarie.Attivo(); });
        QApplication::setActiveWindow(lista);
        lista->dbgRiga->setFocus();
    }
    void TearDown() override { banco.reset(); }

    QList<int> numeri() const
    {
        ModelloLista &m = lista->ogComlin->Modello();
        const int c = m.IndiceColonna(QStringLiteral("NumReg"));
        QList<int> n;
        for (int r = 0; r < m.rowCount(); ++r)
            n << m.Valore(r, c).toInt();
        return n;
    }
    void tasto(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Premi(k, m, std::nullopt, QApplication::focusWidget() ? QApplication::focusWidget() : lista->dbgRiga);
        AttendiFinche([this] { return !lista->timVarie.Attivo(); });
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTestLis *lista = nullptr;
};

// A second F6 on the column turned nothing round, and after Alt+R the caption still showed the
// column's order over rows read in the list's own.
TEST_P(OrdineLista, F6DueVolteRovesciaERicercaTornaAllOrdineDellaLista)
{
    ModelloLista &m = lista->ogComlin->Modello();
    QHeaderView &intestazione = *lista->dbgRiga->horizontalHeader();
    const int numero = m.IndiceColonna(QStringLiteral("NumReg"));
    lista->dbgRiga->setCurrentIndex(m.index(0, numero));
    tasto(Qt::Key_F6);
    EXPECT_EQ(numeri(), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(intestazione.sortIndicatorOrder(), Qt::AscendingOrder);

    lista->dbgRiga->setCurrentIndex(m.index(0, numero));
    tasto(Qt::Key_F6);
    EXPECT_EQ(numeri(), (QList<int> { 3, 2, 1 }));
    EXPECT_TRUE(intestazione.isSortIndicatorShown());
    EXPECT_EQ(intestazione.sortIndicatorSection(), numero);
    EXPECT_EQ(intestazione.sortIndicatorOrder(), Qt::DescendingOrder);

    tasto(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(numeri(), (QList<int> { 1, 2, 3 }));
    EXPECT_FALSE(intestazione.isSortIndicatorShown());
    // Sorted again, the column starts upwards.
    lista->dbgRiga->setFocus();
    lista->dbgRiga->setCurrentIndex(m.index(0, numero));
    tasto(Qt::Key_F6);
    EXPECT_EQ(intestazione.sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(numeri(), (QList<int> { 1, 2, 3 }));
}

INSTANTIATE_TEST_SUITE_P(Motori, OrdineLista, PN_MOTORI_DB);

} // namespace
} // namespace pn::test
