// The grid commands of the general-ledger lines editor, pressed on the real window.

#include "BancoRighe.h"

#include "righe/VistaRigheDettDiv.h"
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

// "Posiz" on a line whose change the save refuses stops before its small window: the cursor stays
// in the field to correct, not in the line's first field.
TEST_P(ComandiGrigliaDettDiv, PosizRifiutatoLasciaIlCursoreNelCampoDaCorreggere)
{
    cinqueRighe();
    apri();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->isActiveWindow(); }));
    vaiA(1);
    f->txt(30)->setFocus();
    f->txt(30)->setText(QStringLiteral("abc"));
    CliccaPulsante(*f->tolLinPag, "Posiz");
    EXPECT_EQ(f->LinPag().RigaCorrente(), 1);
    EXPECT_EQ(f->txt(30)->text(), QStringLiteral("abc"));
    EXPECT_EQ(f->focusWidget(), f->txt(30));
}

// The component asks the editor for the field behind a grid column: a column of the working
// table as it stands, a computed one, one past the last, a property it does not know.
TEST_P(ComandiGrigliaDettDiv, ProprietaDiUnCampoDellaGriglia)
{
    cinqueRighe();
    apri();
    const int rig = f->vista_->Colonna(QStringLiteral("RigReg"));
    const int conto = f->vista_->Colonna(QStringLiteral("Conto"));
    ASSERT_GE(rig, 0);
    ASSERT_GE(conto, 0);
    EXPECT_EQ(f->ovField(rig, QStringLiteral("TYPE")).toInt(), 4);
    EXPECT_EQ(f->ovField(rig, QStringLiteral("name")).toString(), QStringLiteral("RigReg"));
    EXPECT_EQ(f->ovField(rig, QStringLiteral("sourcefield")).toString(), QStringLiteral("RigReg"));
    EXPECT_EQ(f->ovField(rig, QStringLiteral("SourceTable")).toString(), QStringLiteral("MovPnDettApp"));
    EXPECT_TRUE(f->ovField(rig, QStringLiteral("dataupdatable")).toBool());
    EXPECT_EQ(f->ovField(rig, QStringLiteral("size")).toInt(), 0);
    EXPECT_EQ(f->ovField(conto, QStringLiteral("name")).toString(), QStringLiteral("Conto"));
    EXPECT_EQ(f->ovField(conto, QStringLiteral("type")).toInt(), 10);
    EXPECT_EQ(f->ovField(conto, QStringLiteral("sourcetable")).toString(), QString());
    EXPECT_FALSE(f->ovField(conto, QStringLiteral("dataupdatable")).toBool());
    EXPECT_FALSE(f->ovField(rig, QStringLiteral("altro")).isValid());
    EXPECT_EQ(f->ovField(999, QStringLiteral("type")).toInt(), 10);
    EXPECT_FALSE(f->ovField(999, QStringLiteral("dataupdatable")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaDettDiv, PN_MOTORI_DB);

} // namespace pn::test
