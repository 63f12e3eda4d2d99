#pragma once

// The order in which the desktop stacks the windows it manages, as its window manager publishes it
// (_NET_CLIENT_LIST_STACKING): what the operator sees in front is the last.

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#ifdef PN_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace pn::test {

#ifdef PN_XCB
// The program's connection to its X server; nullptr off an X desktop.
inline xcb_connection_t *ConnessioneDesktop()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The root window of the server's first screen: the desktop itself.
inline xcb_window_t RadiceDesktop(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

inline xcb_atom_t AtomoDesktop(xcb_connection_t *c, const char *nome)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(nome)), nome), nullptr);
    if (!r)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}
#endif

// The windows of every program on the desktop from the back to the front; empty when the program
// is not on an X desktop or its window manager does not say.
inline QList<WId> PilaDelDesktop()
{
    QList<WId> pila;
#ifdef PN_XCB
    xcb_connection_t *c = ConnessioneDesktop();
    if (!c)
        return pila;
    const xcb_atom_t elenco = AtomoDesktop(c, "_NET_CLIENT_LIST_STACKING");
    if (elenco == XCB_ATOM_NONE)
        return pila;
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, RadiceDesktop(c), elenco, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!r)
        return pila;
    const auto *finestre = static_cast<const xcb_window_t *>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_window_t));
    for (int i = 0; i < n; ++i)
        pila << static_cast<WId>(finestre[i]);
    std::free(r);
#endif
    return pila;
}

} // namespace pn::test
