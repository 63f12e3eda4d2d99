#pragma once

#include <QString>

class QWidget;

namespace pn {

// Shows a text in the status bar of a window (its first QStatusBar), until the next text; false
// when the window has none. The text also goes to the standard error, so that it is not lost.
bool MostraInBarraStato(QWidget *finestra, const QString &testo);

} // namespace pn
