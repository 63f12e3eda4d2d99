#include "kit/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace pn {

double DpiLogico()
{
    // Without a screen (no GUI application yet) the common desktop value stands in.
    const QScreen *schermo = QGuiApplication::primaryScreen();
    return schermo ? schermo->logicalDotsPerInchX() : 96.0;
}

int TwipsInPixel(double twips, double fattore)
{
    return static_cast<int>(std::lround(twips * fattore * DpiLogico() / 1440.0));
}

double PixelInTwips(int pixel, double fattore)
{
    return pixel * 1440.0 / (DpiLogico() * fattore);
}

} // namespace pn
