#include "kit/ui/SopraApritore.h"

#include "kit/ui/DesktopX.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/PrimoPiano.h"

#include <QApplication>
#include <QDialog>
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
#include <map>
#include <optional>

namespace pn {

namespace {

QRect AreaUtile(const QWidget &finestra, const QWidget *apritore)
{
    QScreen *s = apritore ? apritore->screen() : finestra.screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// What decides the frame a desktop draws round a window: its kind and decorations, whether the
// operator can resize it (a window of fixed size has no grip to do it) and whether it is maximised
// (no border then).
struct TipoCornice
{
    int segni = 0;
    bool fissa = false;
    bool ingrandita = false;
    auto operator<=>(const TipoCornice &) const = default;
};

TipoCornice TipoDi(const QWidget &finestra)
{
    return { static_cast<int>(finestra.windowFlags()), finestra.minimumSize() == finestra.maximumSize(),
        finestra.isMaximized() };
}

// The frames measured round the program's windows, by kind: the desktop frames alike the windows of
// one kind. The last one measured stands for a kind never measured.
struct CorniciMisurate
{
    std::map<TipoCornice, QMargins> perTipo;
    std::optional<QMargins> ultima;

    void Ricorda(const QWidget &finestra, const QMargins &cornice)
    {
        perTipo[TipoDi(finestra)] = cornice;
        ultima = cornice;
    }
};

CorniciMisurate &Misurate()
{
    static CorniciMisurate misurate;
    return misurate;
}

// The frame the desktop has put round a window shown; none while it has not framed it yet. On an X
// desktop the desktop's own word: what the program measures by itself before then is no frame.
std::optional<QMargins> CorniceMisurata(const QWidget &finestra)
{
    if (!finestra.isWindow() || !finestra.isVisible())
        return std::nullopt;
    if (SuDesktopX())
        return CorniceDalDesktop(finestra);
    const QWindow *w = finestra.windowHandle();
    const QMargins cornice = w ? w->frameMargins() : QMargins();
    if (cornice.isNull() || cornice.left() < 0 || cornice.top() < 0 || cornice.right() < 0
        || cornice.bottom() < 0)
        return std::nullopt;
    return cornice;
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

void PosaSopra(QWidget &finestra, QWidget *padre);

// Watches a window once it has been placed: brings it back inside the screen whenever the desktop
// frames it, it shows, changes size or state (the frame of a window is known only once the desktop
// has framed it, after it shows); tells the desktop again, each time it shows, which window it
// stands over; and, once framed, puts it centred over that window again when the frame the desktop
// drew is not the one it was placed with. A move by the operator is left alone.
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
    void Misurata(const std::optional<QMargins> &cornice) { vista_ = cornice; }
    // The window stands over `apritore` (none: no window); `centrata`, centred over it.
    void Sopra(QWidget *apritore, bool centrata)
    {
        apritore_ = apritore;
        daCentrare_ = centrata;
        if (apritore && finestra_.isVisible())
            TieniSopraSulDesktop(finestra_, *apritore);
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (oggetto != &finestra_)
            return false;
        switch (evento->type()) {
        case QEvent::Show:
            // After the showing itself, which on some desktops forgets the opener of a window that
            // is not a dialog.
            QTimer::singleShot(0, this, [this] {
                if (apritore_ && finestra_.isVisible())
                    TieniSopraSulDesktop(finestra_, *apritore_);
            });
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
        if (CorniceMisurata(finestra_)) {
            // Framed: shown as it stays, whatever the showing itself wrote of its opener.
            if (apritore_)
                TieniSopraSulDesktop(finestra_, *apritore_);
            if (daCentrare_) {
                daCentrare_ = false;
                if (apritore_)
                    PosaSopra(finestra_, apritore_);
            }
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
    std::optional<QMargins> vista_;
    QPointer<QWidget> apritore_;
    bool daCentrare_ = false;
    bool inAttesa_ = false;
};

SorveglianzaCornice *Sorveglianza(QWidget &finestra)
{
    return finestra.findChild<SorveglianzaCornice *>(
        QStringLiteral("pnSorveglianzaCornice"), Qt::FindDirectChildrenOnly);
}

SorveglianzaCornice *SorvegliaCornice(QWidget &finestra, const QRect &area)
{
    if (!finestra.isWindow())
        return nullptr;
    SorveglianzaCornice *s = Sorveglianza(finestra);
    if (!s)
        s = new SorveglianzaCornice(finestra, area);
    s->ImpostaArea(area);
    s->Misurata(CorniceMisurata(finestra));
    return s;
}

} // namespace

QMargins CorniceDi(const QWidget &finestra)
{
    if (finestra.windowFlags() & Qt::FramelessWindowHint)
        return {};
    CorniciMisurate &misurate = Misurate();
    if (const auto propria = CorniceMisurata(finestra)) {
        misurate.Ricorda(finestra, *propria);
        return *propria;
    }
    for (const QWidget *altra : QApplication::topLevelWidgets())
        if (const auto cornice = CorniceMisurata(*altra))
            misurate.Ricorda(*altra, *cornice);
    if (const auto i = misurate.perTipo.find(TipoDi(finestra)); i != misurate.perTipo.cend())
        return i->second;
    return misurate.ultima.value_or(CorniceDiStile(finestra));
}

QRect CorniceEsterna(const QWidget &finestra)
{
    const QRect interno = finestra.geometry();
    return finestra.isWindow() ? interno.marginsAdded(CorniceDi(finestra)) : interno;
}

namespace {

// Where a window shown stands, frame included, as the desktop shows it: on an X desktop none until
// the desktop has placed it (the program's own idea of it runs behind, and while the desktop frames
// it can be anything, the screen's corner included); elsewhere as the program knows it.
std::optional<QRect> CorniceMostrata(const QWidget &finestra)
{
    if (!finestra.isWindow() || !SuDesktopX())
        return CorniceEsterna(finestra);
    const std::optional<QRect> interno = InternoSulDesktop(finestra);
    if (!interno)
        return std::nullopt;
    return interno->marginsAdded(CorniceDi(finestra));
}

} // namespace

QRect CorniceSulloSchermo(const QWidget &finestra)
{
    return CorniceMostrata(finestra).value_or(CorniceEsterna(finestra));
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

// The window centred over its opener as the desktop shows the opener (over the screen when the
// opener is reduced to an icon, where no window would be, or when there is none), inside the screen.
void PosaSopra(QWidget &finestra, QWidget *padre)
{
    if (Ridotta(finestra))
        return;
    const QRect area = AreaUtile(finestra, padre);
    QRect esterno(QPoint(0, 0), finestra.size().grownBy(CorniceDi(finestra)));
    const bool sopra = padre && !padre->isMinimized();
    esterno.moveCenter(sopra ? CorniceSulloSchermo(*padre).center() : area.center());
    PosaCornice(finestra, DentroArea(esterno, area));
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
    // A window shown is judged where the desktop shows it, never moved for a place it does not have:
    // one not placed yet is looked at again once the desktop has framed it.
    const std::optional<QRect> esterno
        = finestra.isVisible() ? CorniceMostrata(finestra) : std::optional<QRect>(CorniceEsterna(finestra));
    if (!esterno)
        return;
    const QPoint dentro = DentroArea(*esterno, area);
    if (dentro != esterno->topLeft())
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
    // The frame the desktop will draw round it, asked before it shows, so that it opens where it
    // stays: not where a frame of another kind of window would have put it.
    finestra.winId();
    if (const auto cornice = CorniceDalDesktop(finestra, true))
        Misurate().Ricorda(finestra, *cornice);
    PosaSopra(finestra, padre);
    if (SorveglianzaCornice *s = Sorveglianza(finestra))
        s->Sopra(padre, true);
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
    QWidget *padre = apritore ? apritore->window() : nullptr;
    ImpostaTransitoria(finestra, padre);
    EntroLoSchermo(finestra);
    if (SorveglianzaCornice *s = Sorveglianza(finestra); s && padre != &finestra)
        s->Sopra(padre, false);
    PortaInPrimoPiano(finestra);
}

void ApriSopra(QWidget &finestra, QWidget *apritore)
{
    QWidget *padre = apritore ? apritore->window() : nullptr;
    if (padre && padre != &finestra && finestra.parentWidget() != padre && !finestra.isAncestorOf(padre))
        finestra.setParent(padre, finestra.windowFlags() | Qt::Window);
    CentraSopra(finestra, padre);
}

namespace {

// The dialogs that Qt lays out and places by itself (a text asked, a file or a font chosen) pass
// through the same placement as the program's own: over the window that asked, in front. A dialog
// the program has already put in its place is left there, as Qt itself leaves it.
class PostoDeiDialoghi : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Show)
            return false;
        auto *dialogo = qobject_cast<QDialog *>(oggetto);
        if (!dialogo || !dialogo->isWindow() || dialogo->testAttribute(Qt::WA_Moved)
            || Sorveglianza(*dialogo))
            return false;
        CentraSopra(*dialogo, dialogo->parentWidget() ? dialogo->parentWidget() : FinestraApritrice());
        return false;
    }
};

void SorvegliaDialoghi()
{
    QCoreApplication::instance()->installEventFilter(new PostoDeiDialoghi(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(SorvegliaDialoghi)

} // namespace pn
