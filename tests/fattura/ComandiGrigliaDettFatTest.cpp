// The grid commands of the invoice lines editor, pressed on the real window.

#include "BancoFattura.h"

#include "support/ComandiGriglia.h"

#include <QStatusBar>
#include <QToolBar>

namespace pn::test {

class ComandiGrigliaDettFat : public ProvaDettFat
{
protected:
    // The customer's line (the grid leaves it out), then five lines of sales.
    void cinqueRighe()
    {
        riga(1, "05-01-001", "D", "610");
        for (int n = 1; n <= 5; ++n) {
            riga(n + 1, "08-01-001", "A", "100", "22", "22", "0");
            esegui(SqlDescrizione(n, n + 1));
        }
    }
    void vaiA(int r)
    {
        f->dbgRiga->selectionModel()->setCurrentIndex(f->dbgRiga->model()->index(r, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_P(ComandiGrigliaDettFat, OgniComandoPortaAllaRigaAttesa)
{
    cinqueRighe();
    ProvaCasiGriglia<frmPNDettFat>(
        [&](int riga) -> frmPNDettFat & {
            f.reset();
            apri();
            f->show();
            vaiA(riga);
            return *f;
        },
        [&] { esegui(QStringLiteral("UPDATE MovPnDettApp SET DescrAgg = 'Gas' WHERE RigReg = 5")); },
        [](const frmPNDettFat &e) -> const QLineEdit & { return *e.txt(115); });
}

TEST_P(ComandiGrigliaDettFat, VaiARestaSpentoFinoAPunta)
{
    cinqueRighe();
    apri();
    f->show();
    vaiA(1);
    QAction *vai = f->Pulsante(QStringLiteral("VaiA"));
    EXPECT_FALSE(vai->isEnabled());
    EXPECT_FALSE(f->Pulsante(QStringLiteral("VarKey"))->isEnabled());
    PassoGriglia(*f->dbgRiga, *f->tolLinPag, QStringLiteral("V"));
    EXPECT_EQ(f->LinPag().RigaCorrente(), 1);
    PassoGriglia(*f->dbgRiga, *f->tolLinPag, QStringLiteral("P"));
    EXPECT_TRUE(vai->isEnabled());
    // The window's own bookmark is the component's.
    EXPECT_EQ(f->ovfrmBookmark(), QStringLiteral("2026|7|3"));
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaDettFat, PN_MOTORI_DB);

} // namespace pn::test
