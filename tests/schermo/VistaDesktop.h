#pragma once

// What the desktop itself says of one of the program's windows, read from its X server: where the
// frame the window manager drew round it stands, the window it keeps it over, whether it holds the
// keyboard and whether it is the front one. The program's own idea of its windows may lag behind.

#include "schermo/PilaDesktop.h"

#include <QRect>
#include <QString>

#ifdef PN_XCB
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace pn::test {

struct VistaDesktop
{
    bool mappata = false; // the window manager has framed it and shows it
    QRect cornice; // its frame, on the screen
    WId sopra = 0; // the window it is kept over (WM_TRANSIENT_FOR)
    bool tastiera = false; // the desktop's active window (_NET_ACTIVE_WINDOW)
    bool davanti = false; // the last of the stacking order
};

inline QString Rettangolo(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

#ifdef PN_XCB
// The first `n` 32-bit values of a window's property; false when it has not that many.
inline bool ProprietaDesktop(
    xcb_connection_t *c, xcb_window_t w, xcb_atom_t nome, xcb_atom_t tipo, uint32_t *valori, int n)
{
    if (nome == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, nome, tipo, 0, static_cast<uint32_t>(n)), nullptr);
    if (!r)
        return false;
    const bool ci = r->format == 32 && xcb_get_property_value_length(r) >= n * 4;
    if (ci)
        std::memcpy(valori, xcb_get_property_value(r), static_cast<size_t>(n) * 4);
    std::free(r);
    return ci;
}
#endif

inline VistaDesktop VistaSulDesktop(WId finestra)
{
    VistaDesktop v;
#ifdef PN_XCB
    xcb_connection_t *c = ConnessioneDesktop();
    if (!c || !finestra)
        return v;
    const auto w = static_cast<xcb_window_t>(finestra);
    const xcb_window_t radice = RadiceDesktop(c);
    xcb_get_window_attributes_reply_t *attributi
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool vista = attributi && attributi->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributi);
    uint32_t bordi[4] = {}; // left, right, top, bottom
    v.mappata
        = vista && ProprietaDesktop(c, w, AtomoDesktop(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, bordi, 4);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    xcb_translate_coordinates_reply_t *t
        = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, radice, 0, 0), nullptr);
    if (g && t)
        v.cornice = QRect(t->dst_x, t->dst_y, g->width, g->height)
                        .adjusted(-static_cast<int>(bordi[0]), -static_cast<int>(bordi[2]),
                            static_cast<int>(bordi[1]), static_cast<int>(bordi[3]));
    std::free(g);
    std::free(t);
    uint32_t valore = 0;
    if (ProprietaDesktop(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &valore, 1))
        v.sopra = valore;
    if (ProprietaDesktop(c, radice, AtomoDesktop(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, &valore, 1))
        v.tastiera = valore == w;
    const QList<WId> pila = PilaDelDesktop();
    v.davanti = !pila.isEmpty() && pila.last() == finestra;
#endif
    return v;
}

} // namespace pn::test
