#include "app/Avvio.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The name titles the program's messages. It is not a display name: the desktop would append
    // that to every caption, and the windows carry exactly the captions the program sets.
    QApplication::setApplicationName(QStringLiteral("Prima Nota"));
    return pn::EseguiPrimaNota(app);
}
