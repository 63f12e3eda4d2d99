/*
 * Raises the top-level window around a given widget and activates it; if the program is still
 * inactive afterwards, AttivaComeBarraApplicazioni asks again.
 */
#include "kit/ui/PrimoPiano.h"

#include "kit/ui/DesktopX.h"

#include <QGuiApplication>
#include <QWidget>

namespace pn {

void PortaInPrimoPiano(QWidget &finestra)
{
    QWidget &w = *finestra.window();
    if (!w.isVisible())
        return;
    w.raise();
    w.activateWindow();
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        AttivaComeBarraApplicazioni(w);
}

} // namespace pn
