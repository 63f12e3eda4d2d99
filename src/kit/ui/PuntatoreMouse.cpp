#include "kit/ui/PuntatoreMouse.h"

#include <QApplication>
#include <QCursor>

namespace pn {

namespace {

// The number last set; it is what the pointer reads back as while our override is in place.
int16_t puntatoreAttuale = puntatore::Predefinito;

Qt::CursorShape Forma(int16_t numero)
{
    switch (numero) {
    case puntatore::Croce:
        return Qt::CrossCursor;
    case puntatore::Testo:
        return Qt::IBeamCursor;
    case puntatore::Clessidra:
        return Qt::WaitCursor;
    case puntatore::Vietato:
        return Qt::ForbiddenCursor;
    case puntatore::FrecciaClessidra:
        return Qt::BusyCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

int16_t PuntatoreSchermo()
{
    // Someone else may have lifted our override; then the screen shows the default pointer.
    return QApplication::overrideCursor() ? puntatoreAttuale : puntatore::Predefinito;
}

void ImpostaPuntatoreSchermo(int16_t numero)
{
    // Qt keeps override cursors on a stack; we keep at most one on it, so a pointer set here
    // simply replaces the one before.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    puntatoreAttuale = numero;
    if (numero != puntatore::Predefinito)
        QApplication::setOverrideCursor(QCursor(Forma(numero)));
}

} // namespace pn
