/*
 * Checks that the Tab order of a window's controls can be read and rearranged. Each test builds
 * the same small window, gives ImpostaOrdineFuoco a list and reads the result back with
 * ControlliFuocoInOrdine. The rearranged orders are compared after turning the ring to a known
 * first control, because a ring has no start of its own.
 */
#include "kit/ui/OrdineTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// The chain is a ring through the window: the controls as Tab meets them from `primo`.
QList<QWidget *> DaPrimo(const QList<QWidget *> &controlli, QWidget *primo)
{
    // For a, b, c, ok starting from c, the index is 2 and the result is c, ok, a, b. A control not
    // found leaves the list as it is.
    const qsizetype i = controlli.indexOf(primo);
    return i < 0 ? controlli : controlli.mid(i) + controlli.mid(0, i);
}

// A window with a label, three boxes (one inside a panel) and a button.
struct FinestraTab
{
    // Widgets join the focus chain as they are created, so b, though inside the panel, comes
    // between a and c.
    FinestraTab()
    {
        auto *l = new QHBoxLayout(&w);
        l->addWidget(new QLabel(QStringLiteral("Anno:"), &w));
        a = new QLineEdit(&w);
        l->addWidget(a);
        auto *pannello = new QWidget(&w);
        auto *lp = new QHBoxLayout(pannello);
        b = new QLineEdit(pannello);
        lp->addWidget(b);
        l->addWidget(pannello);
        c = new QLineEdit(&w);
        l->addWidget(c);
        ok = new QPushButton(QStringLiteral("Ok"), &w);
        l->addWidget(ok);
    }
    QWidget w;
    QLineEdit *a, *b, *c;
    QPushButton *ok;
};

TEST(OrdineTab, IControlliSenzaFuocoNonContanoNeSiSpostano)
{
    FinestraTab f;
    EXPECT_EQ(ControlliFuocoInOrdine(&f.w), (QList<QWidget *> { f.a, f.b, f.c, f.ok }));
    const QList<QWidget *> tutti = ControlliInOrdineTab(&f.w);
    EXPECT_GT(tutti.size(), 4);
}

TEST(OrdineTab, LOrdineDatoVieneSeguitoEAncheIlTastoTab)
{
    FinestraTab f;
    ImpostaOrdineFuoco({ f.c, f.a, f.ok, f.b });
    EXPECT_EQ(DaPrimo(ControlliFuocoInOrdine(&f.w), f.c), (QList<QWidget *> { f.c, f.a, f.ok, f.b }));
    // Follows Qt's own chain, as the Tab key does, stepping over widgets that take no focus, such
    // as the label.
    QWidget *dopo = f.c->nextInFocusChain();
    while (dopo->focusPolicy() == Qt::NoFocus)
        dopo = dopo->nextInFocusChain();
    EXPECT_EQ(dopo, f.a);

    // Back to the design order.
    ImpostaOrdineFuoco({ f.a, f.b, f.c, f.ok });
    EXPECT_EQ(DaPrimo(ControlliFuocoInOrdine(&f.w), f.a), (QList<QWidget *> { f.a, f.b, f.c, f.ok }));
}

TEST(OrdineTab, ControlliDiAltreFinestreOMancantiVengonoSaltati)
{
    FinestraTab f;
    FinestraTab altra;
    ImpostaOrdineFuoco({ f.b, nullptr, altra.a, f.a });
    // Only b and a are compared: c and ok were not in the list.
    EXPECT_EQ(DaPrimo(ControlliFuocoInOrdine(&f.w), f.b).mid(0, 2), (QList<QWidget *> { f.b, f.a }));
    EXPECT_EQ(ControlliFuocoInOrdine(&altra.w), (QList<QWidget *> { altra.a, altra.b, altra.c, altra.ok }));
}

} // namespace
