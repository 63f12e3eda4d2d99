#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace pn {

// Messages and dialogs over the window that asked for them: the operator never waits on a window
// hidden behind a maximised one.

// The window a message or dialog opened now belongs to: the modal window in front, else the window
// that is closing and asks, else the active window, else the last loaded window of the program that
// is shown; never a tool strip or a window reduced to an icon; nullptr when none is shown.
QWidget *FinestraApritrice();

// Puts `finestra` (a window of its own, not shown yet or shown) in front of `apritore`: the desktop
// keeps it over its opener (the opener's window becomes its transient parent), it is centred over
// the opener (over the screen when the opener is reduced to an icon), inside the screen, and brought
// to the front when shown, also when the program is not the active one. Its owner does not change;
// nullptr as opener centres it on the screen.
void CentraSopra(QWidget &finestra, QWidget *apritore);

// Keeps `finestra` in front of `apritore` on the desktop and inside the screen, where it stands (a
// window that keeps its own saved place, such as a lines editor).
void TieniSopra(QWidget &finestra, QWidget *apritore);

// `finestra` becomes a child of the opener's window (a window still), so that it goes with it, and
// stands centred over it: for a message or a dialog whose life is the opener's and that does not
// outlive it. (A window opened through the child-window protocol is not made a child: disabling
// its opener would disable it too.)
void ApriSopra(QWidget &finestra, QWidget *apritore);

// Keeps a window inside the screen it stands on (or inside `areaUtile` when given): no larger than
// the screen's free area, frame included, and moved back inside when it reaches past an edge; its
// least size, maximised too, never more than the screen holds. From then on the window is brought
// back inside whenever it shows, changes size or state, or the desktop frames it (a move by the
// operator is left alone).
void EntroLoSchermo(QWidget &finestra, const QRect &areaUtile = {});

// The frame the desktop puts round a window: its own once framed; before, the one last measured
// round a window of the program, or one as the style draws a title bar. None for a frameless one.
QMargins CorniceDi(const QWidget &finestra);
// The window's outer rectangle, frame included (its own place and size for a control).
QRect CorniceEsterna(const QWidget &finestra);
// The same as the desktop shows it now, which the program's own idea of a window shown may not
// have caught up with yet.
QRect CorniceSulloSchermo(const QWidget &finestra);

} // namespace pn
