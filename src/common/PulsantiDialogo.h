#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace pn {

// The foot row of a dialog, added to its layout: the buttons that follow sit to the right.
QHBoxLayout *RigaPulsantiDialogo(QBoxLayout *layout);

// A button of that row, named as the dialog's member; a click runs `click` through the event guard.
QPushButton *PulsanteDialogo(QWidget *dialogo, QHBoxLayout *riga, const QString &testo, const QString &nome,
    std::function<void()> click);

} // namespace pn
