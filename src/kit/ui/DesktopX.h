#pragma once

#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

namespace pn {

// The window manager of an X desktop, asked directly where Qt does not pass the question on or
// answers from what it supposes. Off an X desktop each answer is "not known" and each request
// does nothing.

// The program's windows are on an X desktop.
bool SuDesktopX();

// The frame the desktop draws round `finestra`: the one it drew round the window shown, or the one
// it said it would draw. With `chiedi`, a window not shown yet is asked about first: the desktop
// answers from the window's kind, size limits and decorations, which are set by then.
std::optional<QMargins> CorniceDalDesktop(const QWidget &finestra, bool chiedi = false);

// Where the inner part of `finestra`, shown, stands on the screen as the desktop has placed it:
// what the operator sees, also while the program's own idea of it lags behind.
std::optional<QRect> InternoSulDesktop(const QWidget &finestra);

// The desktop keeps `finestra` in front of `apritore` and knows it as its opener.
void TieniSopraSulDesktop(const QWidget &finestra, const QWidget &apritore);

// An activation asked of the desktop as a taskbar asks it (_NET_ACTIVE_WINDOW), on the operator's
// behalf: a desktop that weighs a program's own activation against the operator's last key
// elsewhere grants this one.
void AttivaComeBarraApplicazioni(QWidget &finestra);

} // namespace pn
