#pragma once

// What the operator sees of the program, to tell whether a command changed anything, and the
// toolbar buttons of a window that can be pressed.

#include "kit/ui/BarraPulsanti.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace pn::test {

// Every shown window with its enabled state, every shown control's text, check or choice, the
// current cell and the first rows of every grid, the status lines, the buttons' states and the
// focus; `altro` adds what the test knows besides (messages asked, the host's calls).
inline QString FotoProgramma(const QStringList &altro)
{
    QStringList r;
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (!t->isVisible())
            continue;
        r << QStringLiteral("finestra %1 %2 %3").arg(t->objectName(), t->windowTitle()).arg(t->isEnabled());
        for (QWidget *w : t->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(t))
                continue;
            QString v = w->objectName() + u' ' + QString::number(w->isEnabled());
            if (const auto *e = qobject_cast<const QLineEdit *>(w))
                v += u' ' + e->text();
            else if (const auto *l = qobject_cast<const QLabel *>(w))
                v += u' ' + l->text();
            else if (const auto *c = qobject_cast<const QCheckBox *>(w))
                v += u' ' + QString::number(c->isChecked());
            else if (const auto *c = qobject_cast<const QComboBox *>(w))
                v += u' ' + c->currentText();
            else if (const auto *s = qobject_cast<const QStatusBar *>(w))
                v += u' ' + s->currentMessage();
            else if (const auto *g = qobject_cast<const QTableView *>(w); g && g->model()) {
                const QAbstractItemModel &m = *g->model();
                v += QStringLiteral(" %1,%2 di %3")
                         .arg(g->currentIndex().row())
                         .arg(g->currentIndex().column())
                         .arg(m.rowCount());
                for (int i = 0; i < std::min(m.rowCount(), 30); ++i)
                    for (int c = 0; c < m.columnCount(); ++c)
                        v += u'|' + m.index(i, c).data().toString();
            }
            r << v;
        }
        for (const QAction *a : t->findChildren<QAction *>())
            r << a->objectName() + QString::number(a->isEnabled()) + QString::number(a->isVisible());
    }
    QWidget *fuoco = QApplication::focusWidget();
    r << QStringLiteral("fuoco ") + (fuoco ? fuoco->objectName() : QString());
    r << altro;
    return r.join(u'\n');
}

// The shown and enabled buttons of the window's toolbars, by key.
inline QMap<QString, QAbstractButton *> PulsantiAttivi(QWidget &finestra)
{
    QMap<QString, QAbstractButton *> r;
    for (QToolBar *b : finestra.findChildren<QToolBar *>())
        for (QAction *a : b->actions())
            if (b->window() == &finestra && !a->isSeparator() && a->isVisible() && a->isEnabled())
                if (auto *t = qobject_cast<QAbstractButton *>(b->widgetForAction(a)))
                    r.insert(a->objectName(), t);
    for (BarraPulsanti *b : finestra.findChildren<BarraPulsanti *>())
        for (QToolButton *t :
            b->window() == &finestra ? b->findChildren<QToolButton *>() : QList<QToolButton *> {})
            if (t->isVisibleTo(&finestra) && t->isEnabled())
                for (const QString &k : { QStringLiteral("Nuovo"), QStringLiteral("Salva"),
                         QStringLiteral("Cancella"), QStringLiteral("Annulla"), QStringLiteral("Punta"),
                         QStringLiteral("VaiA"), QStringLiteral("Inizio"), QStringLiteral("Fine"),
                         QStringLiteral("Aggiorna"), QStringLiteral("Trova"), QStringLiteral("Stampa"),
                         QStringLiteral("Chiudi"), QStringLiteral("Menu") })
                    if (b->Button(k) == t)
                        r.insert(k, t);
    return r;
}

} // namespace pn::test
