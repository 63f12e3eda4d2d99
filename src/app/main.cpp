#include "app/Avvio.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Prima Nota"));
    return pn::EseguiPrimaNota(app);
}
