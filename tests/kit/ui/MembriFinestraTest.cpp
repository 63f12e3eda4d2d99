/*
 * Checks how a control finds the window it belongs to, how a message reaches that window's status
 * bar, and how a button bar answers by key. The tests use one small window whose bar clicks pass
 * through AlClick to ButtonComando, which records the key. The window is never shown, so the bar's
 * answers rest on the flags set on its buttons.
 */
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/BarraPulsanti.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pn;

namespace {

class ConBarra : public QWidget, public MembriFinestra
{
public:
    ConBarra()
    {
        auto *l = new QVBoxLayout(this);
        barra = new BarraPulsanti(this);
        barra->Aggiungi(QStringLiteral("Salva"), QStringLiteral("&Salva"));
        barra->Aggiungi(QStringLiteral("Elimina"), QStringLiteral("&Elimina"));
        barra->AlClick = [this](const QString &k) { ButtonComando(k); };
        l->addWidget(barra);
        campo = new QLineEdit(this);
        l->addWidget(campo);
        stato = new QStatusBar(this);
        l->addWidget(stato);
    }
    void ButtonComando(const QString &psKey) override { comandi << psKey; }
    const BarraComandi *Barra() const override { return barra; }

    // The window is the Qt parent of these three and deletes them, so nothing here frees them.
    BarraPulsanti *barra = nullptr;
    QLineEdit *campo = nullptr;
    QStatusBar *stato = nullptr;
    QStringList comandi;
};

TEST(MembriFinestra, DaUnControlloAllaSuaFinestra)
{
    ConBarra w;
    EXPECT_EQ(MembriFinestra::Di(w.campo), &w);
    EXPECT_EQ(MembriFinestra::Di(&w), &w);
    EXPECT_EQ(w.Widget(), &w);
    // A plain QWidget with no MembriFinestra above the control: the search must end in null.
    QWidget sola;
    // Declared after its parent so that it is destroyed first and leaves it; otherwise the parent
    // would delete an object on the stack.
    QLineEdit dentro(&sola);
    EXPECT_EQ(MembriFinestra::Di(&dentro), nullptr);
    EXPECT_EQ(MembriFinestra::Di(nullptr), nullptr);
}

TEST(MembriFinestra, LaBarraDiStatoMostraIlMessaggio)
{
    ConBarra w;
    w.MostraInBarraStato(QStringLiteral("Data troppo piccola"));
    EXPECT_EQ(w.stato->currentMessage(), QStringLiteral("Data troppo piccola"));
}

TEST(BarraPulsanti, PulsantiPerChiaveConIPropriFlag)
{
    ConBarra w;
    EXPECT_FALSE(w.barra->Pulsante(QStringLiteral("Stampa")));
    // Lower case finds the button too, while Key keeps the spelling it was added with.
    auto p = w.barra->Pulsante(QStringLiteral("salva"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Key, QStringLiteral("Salva"));
    EXPECT_TRUE(p->Enabled);
    // Visible is the button's own flag: true also while the window is not shown.
    EXPECT_TRUE(p->Visible);

    w.barra->Button(QStringLiteral("Elimina"))->hide();
    EXPECT_FALSE(w.barra->Pulsante(QStringLiteral("Elimina"))->Visible);
    w.barra->Button(QStringLiteral("Elimina"))->setEnabled(false);
    EXPECT_FALSE(w.barra->Pulsante(QStringLiteral("Elimina"))->Enabled);
    // A disabled window leaves its buttons' own flags as they are.
    w.setEnabled(false);
    EXPECT_TRUE(w.barra->Pulsante(QStringLiteral("Salva"))->Enabled);
    // Qt ignores click() on a button disabled through its window, so the window must be enabled
    // again first.
    w.setEnabled(true);

    w.barra->Button(QStringLiteral("Salva"))->click();
    EXPECT_EQ(w.comandi, QStringList { QStringLiteral("Salva") });
}

} // namespace
