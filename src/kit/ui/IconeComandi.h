#pragma once

#include <QIcon>
#include <QString>

class QToolBar;

namespace pn {

// The images of the toolbars: the icon of the desktop's theme named for the command, with Qt's
// standard icon in its place where the theme has none.

// The image of a command key of the components' toolbars ("Ricerca", "Salva", "Inizio", "Chiudi"
// …, compared without regard to case); a null icon for a key that has no image.
QIcon IconaComando(const QString &key);

// Image `numero` of the windows' image list of small images: 16 to 21 are the journal header's own
// buttons (detail, due dates, VAT taken out, VAT brought up to date, fixed assets, posting); a null
// icon for a number the list does not hold.
QIcon ImmaginePiccola(int numero);

// Every action of the toolbar shows its image: the one its property "immagine" numbers in the image
// list, else its key's (the action's object name). The images stand alone, the tooltips say what
// each button does; an action without an image keeps its caption.
void ImmaginiBarra(QToolBar &barra);

} // namespace pn
