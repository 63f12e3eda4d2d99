/*
 * Works out by arithmetic alone, with no window involved, where the preview's viewport and scroll
 * bars go and how far the page can be moved. The toolbar's height comes off first, then the
 * thickness of the bars; positions, ranges and steps follow from the viewport that is left.
 */
#include "kit/stampa/DimensioniAnteprima.h"

#include <algorithm>
#include <cstdlib>

namespace pn {

namespace {

constexpr int64_t Oltre = 100; // twips the page may be moved past each edge

int32_t NonNegativo(int64_t valore)
{
    return static_cast<int32_t>(std::max<int64_t>(0, valore));
}

// A tenth (large change) or a hundredth (small change) of the overhang, plus 1.
int64_t Passo(int64_t eccedenza, int64_t divisore)
{
    const int64_t q = eccedenza >= 0 ? eccedenza / divisore : -((-eccedenza + divisore - 1) / divisore);
    return std::llabs(q) + 1;
}

} // namespace

DimensioniAnteprima CalcolaDimensioni(int32_t barra, int32_t larghezza, int32_t altezza,
    int64_t paginaLarghezza, int64_t paginaAltezza, int32_t spessoreVerticale, int32_t spessoreOrizzontale)
{
    DimensioniAnteprima d;
    const int32_t altezzaBase = NonNegativo(int64_t(altezza) - barra);
    d.vistaAlto = barra;
    d.vistaLarghezza = larghezza;
    d.vistaAltezza = altezzaBase;
    // Returning here leaves both bars off and every range and step at its default in the struct.
    if (altezzaBase >= paginaAltezza && larghezza >= paginaLarghezza) {
        d.paginaIntera = true;
        return d;
    }

    int64_t w = larghezza;
    // The bars cross over: a page too tall needs the vertical bar, which costs width, and a page
    // too wide costs height.
    if (paginaAltezza > altezzaBase)
        w -= spessoreVerticale;
    int64_t h = altezzaBase;
    if (paginaLarghezza > larghezza)
        h -= spessoreOrizzontale;
    d.vistaLarghezza = NonNegativo(w);
    d.vistaAltezza = NonNegativo(h);

    d.orizzontaleAlto = d.vistaAltezza + barra;
    d.orizzontaleLarghezza = d.vistaLarghezza;
    d.verticaleSinistra = d.vistaLarghezza;
    d.verticaleAltezza = d.vistaAltezza;

    d.massimoOrizzontale = std::max<int64_t>(0, paginaLarghezza - d.vistaLarghezza + Oltre);
    // The overhang plus the margin: a page 6000 high in a viewport of 3600 gives 6000 - 3600 + 100
    // = 2500.
    d.massimoVerticale = paginaAltezza - d.vistaAltezza + Oltre;

    d.barraVerticale = d.vistaAltezza < paginaAltezza;
    d.barraOrizzontale = d.vistaLarghezza < paginaLarghezza;
    if (d.barraVerticale) {
        d.grandeVerticale = Passo(paginaAltezza - d.vistaAltezza, 10);
        d.piccoloVerticale = Passo(paginaAltezza - d.vistaAltezza, 100);
    }
    if (d.barraOrizzontale) {
        d.grandeOrizzontale = Passo(paginaLarghezza - d.vistaLarghezza, 10);
        d.piccoloOrizzontale = Passo(paginaLarghezza - d.vistaLarghezza, 100);
    }
    return d;
}

} // namespace pn
