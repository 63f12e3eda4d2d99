// The grid commands of the general-ledger lines editor, pressed on the real window.

#include "BancoRighe.h"

#include "support/ComandiGriglia.h"

#include <QStatusBar>
#include <QToolBar>

namespace pn::test {

class ComandiGrigliaDettDiv : public ProvaDettDiv
{
protected:
    void cinqueRighe()
    {
        for (int n = 1; n <= 5; ++n) {
            riga(n, n % 2 ? Banca : Cassa, "D", "10");
            esegui(SqlDescrizione(n, n));
        }
    }
    QAction *pulsante(const char *chiave) { return f->Pulsante(QString::fromLatin1(chiave)); }
};

TEST_P(ComandiGrigliaDettDiv, OgniComandoPortaAllaRigaAttesa)
{
    cinqueRighe();
    ProvaCasiGriglia<frmPNDettDiv>(
        [&](int riga) -> frmPNDettDiv & {
            f.reset();
            apri();
            f->show();
            vaiA(riga);
            return *f;
        },
        [&] { esegui(QStringLiteral("UPDATE MovPnDettApp SET DescrAgg = 'Gas' WHERE RigReg = 4")); },
        [](const frmPNDettDiv &e) -> const QLineEdit & { return *e.txt(140); });
}

TEST_P(ComandiGrigliaDettDiv, VaiARestaSpentoFinoAPunta)
{
    cinqueRighe();
    apri();
    f->show();
    vaiA(2);
    EXPECT_FALSE(pulsante("VaiA")->isEnabled());
    EXPECT_FALSE(pulsante("VarKey")->isEnabled());
    EXPECT_EQ(pulsante("VarKey")->toolTip(), QStringLiteral("(R) Varia campi chiave"));
    // Alt+V without a bookmark does nothing.
    PassoGriglia(*f->dbgRiga, *f->tolLinPag, QStringLiteral("F"));
    PassoGriglia(*f->dbgRiga, *f->tolLinPag, QStringLiteral("V"));
    EXPECT_EQ(f->LinPag().RigaCorrente(), 4);
    vaiA(2);
    PassoGriglia(*f->dbgRiga, *f->tolLinPag, QStringLiteral("P"));
    EXPECT_TRUE(pulsante("VaiA")->isEnabled());
    EXPECT_EQ(f->LinPag().Segnalibro(), QStringLiteral("2026|7|3"));
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaDettDiv, PN_MOTORI_DB);

} // namespace pn::test
