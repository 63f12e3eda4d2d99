#pragma once

#include <cstdint>

namespace pn {

// The layout of the preview's viewport and scroll bars, in twips. The page can be moved 100
// twips past each edge; the ranges are not bound to 16 bits, so a page of any height keeps a
// usable window.
struct DimensioniAnteprima
{
    // The viewport below the toolbar.
    int32_t vistaSinistra = 0, vistaAlto = 0, vistaLarghezza = 0, vistaAltezza = 0;
    // The page fits both ways: no bars, the page at the viewport's top left corner.
    bool paginaIntera = false;
    bool barraOrizzontale = false, barraVerticale = false;
    int32_t orizzontaleAlto = 0, orizzontaleLarghezza = 0;
    int32_t verticaleSinistra = 0, verticaleAltezza = 0;
    int32_t minimo = -100;
    int64_t massimoOrizzontale = 0, massimoVerticale = 0;
    int64_t grandeOrizzontale = 1, piccoloOrizzontale = 1;
    int64_t grandeVerticale = 1, piccoloVerticale = 1;
};

// `barra` the toolbar's height, `larghezza` × `altezza` the window's inner size, `pagina…` the
// page picture's size, `spessoreVerticale` the vertical bar's width and `spessoreOrizzontale` the
// horizontal bar's height.
DimensioniAnteprima CalcolaDimensioni(int32_t barra, int32_t larghezza, int32_t altezza,
    int64_t paginaLarghezza, int64_t paginaAltezza, int32_t spessoreVerticale, int32_t spessoreOrizzontale);

} // namespace pn
