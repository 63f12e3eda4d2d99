/*
 * Creates the Qt application and returns EseguiMenuHost's result as exit code.
 */
#include "suite/FinestraMenuHost.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return pn::EseguiMenuHost(app);
}
