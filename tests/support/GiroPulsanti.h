#pragma once

// Every button of a window's toolbar, in every mode the window is opened in: each one shown and
// enabled is clicked on a window freshly opened in that mode, and what the operator can see (the
// window's state, its fields and labels, the status bar, the messages shown, the host's calls,
// the lines stored) must have changed. A button that does nothing is reported by mode and key.
// "Trova" and "Posiz" get their input answered.

#include "support/ComandiGriglia.h"
#include "support/RispostaDomanda.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace pn::test {

// What the operator sees of a window and its widgets: state, texts, enabled and shown controls.
inline QStringList VistaFinestra(const QWidget &finestra)
{
    QStringList v;
    v << QString::number(finestra.isVisible()) << QString::number(finestra.isEnabled());
    for (const QLineEdit *e : finestra.findChildren<QLineEdit *>())
        v << e->text() + QString::number(e->isEnabled()) + QString::number(e->isVisible());
    for (const QLabel *l : finestra.findChildren<QLabel *>())
        v << l->text() + QString::number(l->isVisible());
    for (const QAction *a : finestra.findChildren<QAction *>())
        v << a->objectName() + QString::number(a->isEnabled()) + QString::number(a->isVisible());
    int finestre = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        finestre += w->isVisible() ? 1 : 0;
    v << QString::number(finestre);
    if (const QWidget *fuoco = QApplication::focusWidget())
        v << fuoco->objectName();
    return v;
}

struct GiroPulsanti
{
    // Opens the window anew in the mode and gives its toolbar.
    std::function<QToolBar *(const char *modo)> apri;
    // What can be seen of the window and what it left behind (messages, host calls, stored lines).
    std::function<QStringList()> impronta;
    // Scripts the answers a key will ask for in a mode (a confirmation), before it is clicked.
    std::function<void(const char *modo, const QString &chiave)> prepara
        = [](const char *, const QString &) {};

    void percorri(std::initializer_list<const char *> modi)
    {
        for (const char *modo : modi) {
            QStringList chiavi;
            for (QAction *a : apri(modo)->actions())
                if (a->isVisible() && a->isEnabled())
                    chiavi << a->objectName();
            EXPECT_FALSE(chiavi.isEmpty()) << modo;
            for (const QString &chiave : chiavi) {
                SCOPED_TRACE(std::string(modo) + " " + chiave.toStdString());
                QToolBar *barra = apri(modo);
                const QStringList prima = impronta();
                prepara(modo, chiave);
                {
                    RispostaDomanda risposta(
                        chiave == u"Posiz" ? QStringLiteral("3") : QStringLiteral("affitto"));
                    CliccaPulsante(*barra, chiave.toLatin1().constData());
                }
                EXPECT_NE(impronta(), prima) << "the button does nothing";
            }
        }
    }
};

} // namespace pn::test
