#include "platform/ui/OrdineTab.h"

#include <QWidget>
#include <algorithm>

namespace pn {

QList<QWidget *> ControlliInOrdineTab(const QWidget *finestra)
{
    QList<QWidget *> r;
    if (!finestra)
        return r;
    auto *inizio = const_cast<QWidget *>(finestra);
    for (QWidget *w = inizio->nextInFocusChain(); w && w != inizio; w = w->nextInFocusChain()) {
        if (w->window() == finestra)
            r << w;
        // The chain is a ring; a broken one must not hold the program.
        if (r.size() > 100000)
            break;
    }
    return r;
}

int TabIndex(const QWidget *controllo)
{
    if (!controllo || controllo->isWindow())
        return -1;
    return static_cast<int>(
        ControlliInOrdineTab(controllo->window()).indexOf(const_cast<QWidget *>(controllo)));
}

bool TabStop(const QWidget *controllo)
{
    return controllo && !controllo->isWindow() && !controllo->focusProxy()
        && (controllo->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool PuoRicevereFuoco(const QWidget *controllo)
{
    return TabStop(controllo) && controllo->isEnabled() && controllo->isVisibleTo(controllo->window());
}

void ImpostaTabIndex(QWidget *controllo, int indice)
{
    if (!controllo || controllo->isWindow())
        return;
    // Controls that hand their focus on stay out of it: the chain runs through their targets.
    QList<QWidget *> catena;
    for (QWidget *w : ControlliInOrdineTab(controllo->window()))
        if (!w->focusProxy())
            catena << w;
    const qsizetype attuale = catena.indexOf(controllo);
    if (attuale < 0)
        return;
    catena.removeAt(attuale);
    catena.insert(std::clamp<qsizetype>(indice, 0, catena.size()), controllo);
    if (catena.indexOf(controllo) == attuale)
        return;
    // Each call puts the second control right after the first: chained from the start, the
    // whole ring follows the new order.
    for (qsizetype i = 1; i < catena.size(); ++i)
        QWidget::setTabOrder(catena.at(i - 1), catena.at(i));
}

} // namespace pn
