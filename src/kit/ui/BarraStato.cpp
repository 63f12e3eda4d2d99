/*
 * Logs a text, then shows it in the first status bar found among the window's descendants; a null
 * window only logs.
 */
#include "kit/ui/BarraStato.h"

#include <QDebug>
#include <QStatusBar>
#include <QWidget>

namespace pn {

bool MostraInBarraStato(QWidget *finestra, const QString &testo)
{
    qInfo().noquote() << testo;
    QStatusBar *barra = finestra ? finestra->findChild<QStatusBar *>() : nullptr;
    if (!barra)
        return false;
    barra->showMessage(testo);
    return true;
}

} // namespace pn
