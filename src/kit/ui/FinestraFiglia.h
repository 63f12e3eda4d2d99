#pragma once

#include <functional>

class QWidget;

namespace pn {

class Finestra;

// The child-window protocol. The opener sets the child's public members, then opens it here:
// the opener is disabled, the child is loaded and shown modeless. When the child unloads, the
// opener is enabled again and brought forward, and `dopo` runs: the opener's Dopo… routine
// (DopoGestDettaglio and the like), as the child hands control back. A child whose load failed
// (oiLoadOk -1) is unloaded at once and returns the same way. A child destroyed without
// unloading gives control back too, with `dopo` run once it is gone, so `dopo` must not reach
// into the child then.
//
// `dopo` runs once per opening; an error it raises is shown in the common error box. Opening a
// child that is still open through the protocol only brings it forward. The result tells
// whether the child is open.
bool ApriFinestraFiglia(Finestra &figlia, QWidget &apritore, std::function<void()> dopo);

// The window that opened the child through the protocol and waits for it; nullptr otherwise.
QWidget *ApritoreDi(const Finestra &figlia);

} // namespace pn
