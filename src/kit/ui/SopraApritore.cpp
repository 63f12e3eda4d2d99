#include "kit/ui/SopraApritore.h"

#include "kit/ui/Finestra.h"
#include "kit/ui/PrimoPiano.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QStyle>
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

// The frame last measured round one of the program's windows: the desktop frames them alike.
QMargins &UltimaCornice()
{
    static QMargins cornice;
    return cornice;
}

// The frame the desktop has put round a window shown; none while it is not framed yet.
QMargins CorniceMisurata(const QWidget &finestra)
{
    if (!finestra.isWindow() || !finestra.isVisible())
        return {};
    const QWindow *w = finestra.windowHandle();
    return w ? w->frameMargins() : QMargins();
}

// A frame as the style draws a title bar, when the desktop has not framed any window yet.
QMargins CorniceDiStile(const QWidget &finestra)
{
    const QStyle *stile = finestra.style() ? finestra.style() : QApplication::style();
    if (!stile)
        return {};
    const int bordo = std::max(1, stile->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &finestra));
    const int titolo = stile->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &finestra);
    return { bordo, titolo + bordo, bordo, bordo };
}

// Brings a window back inside the screen whenever the desktop frames it, it shows, changes size
// or state: the frame of a window is known only once the desktop has framed it, after it shows.
// A move by the operator is left alone.
class SorveglianzaCornice : public QObject
{
public:
    SorveglianzaCornice(QWidget &finestra, const QRect &area)
        : QObject(&finestra)
        , finestra_(finestra)
        , area_(area)
    {
        setObjectName(QStringLiteral("pnSorveglianzaCornice"));
        finestra.installEventFilter(this);
    }

    void ImpostaArea(const QRect &area) { area_ = area; }
    void Misurata(const QMargins &cornice) { vista_ = cornice; }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (oggetto != &finestra_)
            return false;
        switch (evento->type()) {
        case QEvent::Show:
            AttendiCornice(0);
            Rivedi();
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::LayoutRequest:
            Rivedi();
            break;
        case QEvent::Move:
            if (CorniceMisurata(finestra_) != vista_)
                Rivedi();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The desktop frames a window a moment after it shows, and tells no event of it when the
    // window itself stays where it was: looked at again until the frame is there, for a while.
    void AttendiCornice(int volta)
    {
        if (volta >= 40 || !finestra_.isVisible())
            return;
        if (!CorniceMisurata(finestra_).isNull()) {
            if (CorniceMisurata(finestra_) != vista_)
                Rivedi();
            return;
        }
        QTimer::singleShot(50, this, [this, volta] { AttendiCornice(volta + 1); });
    }

    void Rivedi()
    {
        if (inAttesa_)
            return;
        inAttesa_ = true;
        QTimer::singleShot(0, this, [this] {
            inAttesa_ = false;
            if (finestra_.isVisible())
                EntroLoSchermo(finestra_, area_);
        });
    }

    QWidget &finestra_;
    QRect area_;
    QMargins vista_;
    bool inAttesa_ = false;
};

void SorvegliaCornice(QWidget &finestra, const QRect &area)
{
    if (!finestra.isWindow())
        return;
    auto *s = finestra.findChild<SorveglianzaCornice *>(
        QStringLiteral("pnSorveglianzaCornice"), Qt::FindDirectChildrenOnly);
    if (!s)
        s = new SorveglianzaCornice(finestra, area);
    s->ImpostaArea(area);
    s->Misurata(CorniceMisurata(finestra));
}

} // namespace

QMargins CorniceDi(const QWidget &finestra)
{
    if (finestra.windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QMargins propria = CorniceMisurata(finestra);
    if (!propria.isNull()) {
        UltimaCornice() = propria;
        return propria;
    }
    if (!UltimaCornice().isNull())
        return UltimaCornice();
    for (const QWidget *altra : QApplication::topLevelWidgets()) {
        const QMargins misurata = CorniceMisurata(*altra);
        if (!misurata.isNull()) {
            UltimaCornice() = misurata;
            return misurata;
        }
    }
    return CorniceDiStile(finestra);
}

QRect CorniceEsterna(const QWidget &finestra)
{
    const QRect interno = finestra.geometry();
    return finestra.isWindow() ? interno.marginsAdded(CorniceDi(finestra)) : interno;
}

namespace {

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

// The window placed with its frame's top-left corner at `angolo`: the place is given to its inner
// part, which means the same before and after the desktop frames it.
void PosaCornice(QWidget &finestra, const QPoint &angolo)
{
    const QMargins cornice = CorniceDi(finestra);
    const QRect interno(angolo + QPoint(cornice.left(), cornice.top()), finestra.size());
    if (interno != finestra.geometry())
        finestra.setGeometry(interno);
}

bool Ridotta(const QWidget &finestra)
{
    return finestra.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// A window a message can stand over: shown and not reduced to an icon, one of the program's
// windows or dialogs (not a tool strip, a popup or a tip).
bool PuoAprire(const QWidget *finestra)
{
    if (!finestra || !finestra->isVisible() || finestra->isMinimized())
        return false;
    const Qt::WindowType tipo = finestra->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog;
}

} // namespace

QWidget *FinestraApritrice()
{
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    // What a window asks while it closes is its own, whichever window holds the keyboard (the
    // "Chiusura in corso" strip, while the menu closes the program).
    if (Finestra *f = Finestra::InChiusura(); f && PuoAprire(f->window()))
        return f->window();
    if (QWidget *attiva = QApplication::activeWindow(); PuoAprire(attiva))
        return attiva;
    const QList<Finestra *> caricate = Finestra::Caricate();
    for (auto i = caricate.crbegin(); i != caricate.crend(); ++i)
        if (PuoAprire((*i)->window()))
            return (*i)->window();
    return nullptr;
}

void EntroLoSchermo(QWidget &finestra, const QRect &areaUtile)
{
    const QRect area = areaUtile.isEmpty() ? AreaUtile(finestra, nullptr) : areaUtile;
    if (area.isEmpty())
        return;
    SorvegliaCornice(finestra, areaUtile);
    const QMargins cornice = CorniceDi(finestra);
    const QSize massima = area.size().shrunkBy(cornice);
    // The least size is what the contents need, never more than the screen holds: contents that
    // grow later (a longer text, a taller page) no longer push the window past the screen's edge,
    // nor out of its maximised state. The window, not its layout, keeps it.
    QSize minima = finestra.minimumSize();
    if (QLayout *l = finestra.layout()) {
        if (l->sizeConstraint() == QLayout::SetDefaultConstraint)
            l->setSizeConstraint(QLayout::SetNoConstraint);
        l->activate();
        if (l->sizeConstraint() == QLayout::SetNoConstraint)
            minima = minima.expandedTo(l->totalMinimumSize());
    }
    minima = minima.boundedTo(massima);
    if (minima != finestra.minimumSize())
        finestra.setMinimumSize(minima);
    if (Ridotta(finestra))
        return;
    const QSize voluta = finestra.size().boundedTo(massima);
    if (voluta != finestra.size())
        finestra.resize(voluta);
    const QRect esterno = CorniceEsterna(finestra);
    const QPoint dentro = DentroArea(esterno, area);
    if (dentro != esterno.topLeft())
        PosaCornice(finestra, dentro);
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
        QRect esterno(QPoint(0, 0), finestra.size().grownBy(CorniceDi(finestra)));
        // Over an opener reduced to an icon the message would stand where no window is.
        const bool sopra = padre && !padre->isMinimized();
        esterno.moveCenter(sopra ? padre->frameGeometry().center() : area.center());
        PosaCornice(finestra, DentroArea(esterno, area));
    }
    if (finestra.isVisible()) {
        PortaInPrimoPiano(finestra);
        return;
    }
    // Not shown yet (a dialog about to run): it comes to the front once it shows.
    QTimer::singleShot(0, &finestra, [f = QPointer<QWidget>(&finestra)] {
        if (f)
            PortaInPrimoPiano(*f);
    });
}

void TieniSopra(QWidget &finestra, QWidget *apritore)
{
    ImpostaTransitoria(finestra, apritore ? apritore->window() : nullptr);
    EntroLoSchermo(finestra);
    PortaInPrimoPiano(finestra);
}

void ApriSopra(QWidget &finestra, QWidget *apritore)
{
    QWidget *padre = apritore ? apritore->window() : nullptr;
    if (padre && padre != &finestra && finestra.parentWidget() != padre && !finestra.isAncestorOf(padre))
        finestra.setParent(padre, finestra.windowFlags() | Qt::Window);
    CentraSopra(finestra, padre);
}

} // namespace pn
