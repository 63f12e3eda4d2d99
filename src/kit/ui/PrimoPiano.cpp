#include "kit/ui/PrimoPiano.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef PN_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace pn {

namespace {

#ifdef PN_XCB
// An activation asked of the window manager (_NET_ACTIVE_WINDOW) as a taskbar asks it: such a
// request stands for the operator's own choice, not for a program taking the keyboard.
void AttivaComeBarraApplicazioni(QWidget &finestra)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    static const char nome[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atomo
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof nome - 1, nome), nullptr);
    if (!atomo)
        return;
    const xcb_atom_t attiva = atomo->atom;
    std::free(atomo);
    const xcb_screen_t *schermo = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (attiva == XCB_ATOM_NONE || !schermo)
        return;
    xcb_client_message_event_t richiesta {};
    richiesta.response_type = XCB_CLIENT_MESSAGE;
    richiesta.format = 32;
    richiesta.window = static_cast<xcb_window_t>(finestra.winId());
    richiesta.type = attiva;
    richiesta.data.data32[0] = 2; // a taskbar or pager, for the operator
    richiesta.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, schermo->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&richiesta));
    xcb_flush(c);
}
#endif

} // namespace

void PortaInPrimoPiano(QWidget &finestra)
{
    QWidget &w = *finestra.window();
    if (!w.isVisible())
        return;
    w.raise();
    w.activateWindow();
#ifdef PN_XCB
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        AttivaComeBarraApplicazioni(w);
#endif
}

} // namespace pn
