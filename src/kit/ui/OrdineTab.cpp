#include "kit/ui/OrdineTab.h"

#include <QWidget>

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

QList<QWidget *> ControlliFuocoInOrdine(const QWidget *finestra)
{
    QList<QWidget *> r;
    for (QWidget *w : ControlliInOrdineTab(finestra))
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
            r << w;
    return r;
}

void ImpostaOrdineFuoco(const QList<QWidget *> &ordine)
{
    QList<QWidget *> catena;
    for (QWidget *w : ordine)
        if (w && w->focusPolicy() != Qt::NoFocus && !w->focusProxy()
            && (catena.isEmpty() || w->window() == catena.first()->window()))
            catena << w;
    // Each call puts the second control right after the first: chained from the start, the
    // controls follow one another in this order (the chain is a ring through the window).
    for (qsizetype i = 1; i < catena.size(); ++i)
        QWidget::setTabOrder(catena.at(i - 1), catena.at(i));
}

} // namespace pn
