#pragma once

namespace pn {

// Window layouts are designed in twips (1440 to the inch). They become pixels of this screen
// through one conversion: twips × logical dpi / 1440, then × the window's scale factor. The
// factor is 1 until screen scaling gives a window its own; it is the one place where that
// scaling plugs in, so every size and position of a window passes through here.
double DpiLogico();
int TwipsInPixel(double twips, double fattore = 1.0);
double PixelInTwips(int pixel, double fattore = 1.0);

} // namespace pn
