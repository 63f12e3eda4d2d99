#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace pn {

// The foot row of a dialog, added to its layout: the buttons that follow sit to the right.
QHBoxLayout *RigaPulsantiDialogo(QBoxLayout *layout);

// A button of that row, named as the dialog's member; a click runs `click` through the event guard.
QPushButton *PulsanteDialogo(QWidget *dialogo, QHBoxLayout *riga, const QString &testo, const QString &nome,
    std::function<void()> click);

// The foot row of a dialog that confirms or cancels: the button `testoOk` (member "comOk") and
// "&Annulla" (member `nomeAnnulla`, as the dialog spells it).
struct PulsantiConferma
{
    QPushButton *ok = nullptr;
    QPushButton *annulla = nullptr;
};
PulsantiConferma PulsantiOkAnnulla(QWidget *dialogo, QBoxLayout *layout, const QString &testoOk,
    std::function<void()> clickOk, const QString &nomeAnnulla, std::function<void()> clickAnnulla);

// The heading of a dialog: its own font, bold and `scala` times as large.
void IngrandisciTitolo(QLabel *titolo, double scala);

} // namespace pn
