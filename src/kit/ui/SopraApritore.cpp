#include "kit/ui/SopraApritore.h"

#include "kit/ui/Finestra.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace pn {

namespace {

QRect AreaUtile(const QWidget &finestra, const QWidget *apritore)
{
    QScreen *s = apritore ? apritore->screen() : finestra.screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// The frame the desktop puts round a window: the window's own once shown, else its opener's.
QSize Cornice(const QWidget &finestra, const QWidget *apritore)
{
    const QWidget &misurata = finestra.isVisible() || !apritore ? finestra : *apritore;
    return misurata.frameGeometry().size() - misurata.size();
}

// The window's outer rectangle moved inside the area, as far as it fits.
QPoint DentroArea(QRect esterno, const QRect &area)
{
    if (area.isEmpty())
        return esterno.topLeft();
    esterno.moveLeft(std::max(area.left(), std::min(esterno.left(), area.right() - esterno.width() + 1)));
    esterno.moveTop(std::max(area.top(), std::min(esterno.top(), area.bottom() - esterno.height() + 1)));
    return esterno.topLeft();
}

void ImpostaTransitoria(QWidget &finestra, QWidget *padre)
{
    if (!padre || padre == &finestra)
        return;
    // The native windows exist from here on: the desktop learns who owns the dialog before it shows.
    finestra.winId();
    padre->winId();
    if (QWindow *w = finestra.windowHandle())
        w->setTransientParent(padre->windowHandle());
}

bool Ridotta(const QWidget &finestra)
{
    return finestra.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

} // namespace

QWidget *FinestraApritrice()
{
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    if (QWidget *attiva = QApplication::activeWindow())
        return attiva;
    const QList<Finestra *> caricate = Finestra::Caricate();
    for (auto i = caricate.crbegin(); i != caricate.crend(); ++i)
        if ((*i)->isVisible())
            return (*i)->window();
    return nullptr;
}

void EntroLoSchermo(QWidget &finestra, const QRect &areaUtile)
{
    if (Ridotta(finestra))
        return;
    const QRect area = areaUtile.isEmpty() ? AreaUtile(finestra, nullptr) : areaUtile;
    if (area.isEmpty())
        return;
    if (QLayout *l = finestra.layout())
        l->activate();
    const QSize cornice = Cornice(finestra, nullptr);
    const QSize massima = area.size() - cornice;
    const QSize voluta = finestra.size().boundedTo(massima);
    // The least size is fixed here, within the screen: contents that grow later (a longer text, a
    // taller page) no longer push the window past the screen's edge.
    finestra.setMinimumSize(finestra.minimumSize().boundedTo(voluta));
    if (voluta != finestra.size())
        finestra.resize(voluta);
    const QRect esterno(finestra.frameGeometry().topLeft(), finestra.size() + cornice);
    const QPoint dentro = DentroArea(esterno, area);
    if (dentro != esterno.topLeft())
        finestra.move(dentro);
}

void CentraSopra(QWidget &finestra, QWidget *apritore)
{
    QWidget *padre = apritore ? apritore->window() : nullptr;
    if (padre == &finestra)
        padre = nullptr;
    ImpostaTransitoria(finestra, padre);
    // Measured at the size it shows with: what its layout asks for, or the size it was given.
    if (QLayout *l = finestra.layout())
        l->activate();
    if (!finestra.isVisible() && !finestra.testAttribute(Qt::WA_Resized))
        finestra.adjustSize();
    EntroLoSchermo(finestra);
    if (!Ridotta(finestra)) {
        const QRect area = AreaUtile(finestra, padre);
        QRect esterno(QPoint(0, 0), finestra.size() + Cornice(finestra, padre));
        esterno.moveCenter(padre ? padre->frameGeometry().center() : area.center());
        finestra.move(DentroArea(esterno, area));
    }
    if (finestra.isVisible()) {
        finestra.raise();
        finestra.activateWindow();
        return;
    }
    // Not shown yet (a dialog about to run): it comes to the front once it shows.
    QTimer::singleShot(0, &finestra, [f = QPointer<QWidget>(&finestra)] {
        if (f && f->isVisible()) {
            f->raise();
            f->activateWindow();
        }
    });
}

void TieniSopra(QWidget &finestra, QWidget *apritore)
{
    ImpostaTransitoria(finestra, apritore ? apritore->window() : nullptr);
    EntroLoSchermo(finestra);
    if (finestra.isVisible()) {
        finestra.raise();
        finestra.activateWindow();
    }
}

void ApriSopra(QWidget &finestra, QWidget *apritore)
{
    QWidget *padre = apritore ? apritore->window() : nullptr;
    if (padre && padre != &finestra && finestra.parentWidget() != padre && !finestra.isAncestorOf(padre))
        finestra.setParent(padre, finestra.windowFlags() | Qt::Window);
    CentraSopra(finestra, padre);
}

} // namespace pn
