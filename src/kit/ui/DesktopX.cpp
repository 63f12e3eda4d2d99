/*
 * Uses Qt's own xcb connection to read a window's frame margins and inner rectangle, record its
 * opener and ask for its activation. The public functions give up without a connection; the rest
 * look up atoms by name, then read properties or send client messages to the root window. Reads
 * wait for the server's reply, while requests are only flushed out. Built without PN_XCB, the same
 * functions are stubs that know nothing and do nothing.
 */
#include "kit/ui/DesktopX.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef PN_XCB
#include <QDeadlineTimer>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace pn {

#ifdef PN_XCB
namespace {

// Null before the application object exists and on a Qt platform other than X11, so callers must
// test it before any xcb call.
xcb_connection_t *Connessione()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Takes the root of the first screen the server lists.
xcb_window_t Radice(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t Atomo(xcb_connection_t *c, const char *nome)
{
    // The 1 means "only if it exists": a name nobody has interned yet comes back as XCB_ATOM_NONE
    // instead of being created, and callers read that as not supported.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(nome)), nome), nullptr);
    if (!r)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

// The first `n` 32-bit values of a window's property; false when it has not that many.
bool Leggi(
    xcb_connection_t *c, xcb_window_t w, xcb_atom_t nome, xcb_atom_t tipo, uint32_t *valori, uint32_t n)
{
    if (nome == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *r
        = xcb_get_property_reply(c, xcb_get_property(c, 0, w, nome, tipo, 0, n), nullptr);
    if (!r)
        return false;
    // The length is in bytes, so four values need 16. A property that is absent or of another type
    // comes back with no data and fails here, leaving `valori` untouched.
    const bool letta = r->format == 32 && xcb_get_property_value_length(r) >= static_cast<int>(n * 4);
    if (letta)
        std::memcpy(valori, xcb_get_property_value(r), n * 4);
    std::free(r);
    return letta;
}

// A request to the window manager about window `w` (a client message to the root window).
void Chiedi(xcb_connection_t *c, xcb_window_t w, xcb_atom_t tipo, uint32_t primo = 0, uint32_t secondo = 0)
{
    xcb_client_message_event_t richiesta {};
    richiesta.response_type = XCB_CLIENT_MESSAGE;
    richiesta.format = 32;
    richiesta.window = w;
    richiesta.type = tipo;
    richiesta.data.data32[0] = primo;
    richiesta.data.data32[1] = secondo;
    // Sent to the root with these two masks, the event reaches the window manager, which listens
    // there for substructure changes.
    xcb_send_event(c, 0, Radice(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&richiesta));
    // No reply is awaited, so without the flush the request could sit in the output buffer.
    xcb_flush(c);
}

// The window manager says it answers `richiesta` (_NET_SUPPORTED).
bool Supportata(xcb_connection_t *c, xcb_atom_t richiesta)
{
    const xcb_atom_t supportate = Atomo(c, "_NET_SUPPORTED");
    if (richiesta == XCB_ATOM_NONE || supportate == XCB_ATOM_NONE)
        return false;
    // Reads at most 1024 atoms; one listed beyond that would count as not supported.
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Radice(c), supportate, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (!r)
        return false;
    const auto *atomi = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_atom_t));
    const bool si = std::find(atomi, atomi + n, richiesta) != atomi + n;
    std::free(r);
    return si;
}

bool Mostrata(xcb_connection_t *c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t *a
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    // Viewable means that the window and its ancestors are all mapped; a failed query counts as
    // not shown.
    const bool si = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return si;
}

std::optional<QMargins> Estensioni(xcb_connection_t *c, xcb_window_t w, xcb_atom_t estensioni)
{
    uint32_t bordi[4] = {}; // left, right, top, bottom
    if (!Leggi(c, w, estensioni, XCB_ATOM_CARDINAL, bordi, 4))
        return std::nullopt;
    // QMargins takes left, top, right, bottom, so the middle two values swap: 1, 2, 30, 4 becomes
    // QMargins(1, 30, 2, 4).
    return QMargins(static_cast<int>(bordi[0]), static_cast<int>(bordi[2]), static_cast<int>(bordi[1]),
        static_cast<int>(bordi[3]));
}

} // namespace

bool SuDesktopX()
{
    return Connessione() != nullptr;
}

std::optional<QMargins> CorniceDalDesktop(const QWidget &finestra, bool chiedi)
{
    xcb_connection_t *c = Connessione();
    // internalWinId() does not create a native window: it gives 0 when there is none yet, and the
    // answer is then "not known".
    const auto w = static_cast<xcb_window_t>(finestra.internalWinId());
    if (!c || !w || !finestra.isWindow())
        return std::nullopt;
    const xcb_atom_t estensioni = Atomo(c, "_NET_FRAME_EXTENTS");
    // A window on screen already carries its frame property, so it is read once, without asking or
    // waiting.
    if (Mostrata(c, w))
        return Estensioni(c, w, estensioni);
    const xcb_atom_t richiesta = Atomo(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!chiedi || !Supportata(c, richiesta))
        return std::nullopt;
    // What the desktop said of an earlier showing is no answer to this one.
    xcb_delete_property(c, w, estensioni);
    // The deletion above is queued first on the same connection, so a value found afterwards was
    // written after it.
    Chiedi(c, w, richiesta);
    // The window manager is another program: its answer comes a moment later, or never from one
    // that claims more than it does.
    const QDeadlineTimer limite(200);
    // Blocks the calling thread for about 200 ms at most, pausing half a millisecond between
    // reads; no Qt events run meanwhile.
    while (!limite.hasExpired()) {
        if (const auto cornice = Estensioni(c, w, estensioni))
            return cornice;
        QThread::usleep(500);
    }
    return std::nullopt;
}

std::optional<QRect> InternoSulDesktop(const QWidget &finestra)
{
    xcb_connection_t *c = Connessione();
    const auto w = static_cast<xcb_window_t>(finestra.internalWinId());
    // The desktop counts its own pixels: with the program's scaling the two no longer agree.
    if (!c || !w || !finestra.isWindow() || finestra.devicePixelRatioF() != 1.0 || !Mostrata(c, w))
        return std::nullopt;
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    // Translates the window's own point (0, 0) into root coordinates, which gives the inner corner
    // even when the window manager has put the window inside a frame.
    xcb_translate_coordinates_reply_t *t
        = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, Radice(c), 0, 0), nullptr);
    std::optional<QRect> interno;
    // Position and size come from separate replies, and both are needed: an inner corner at (100,
    // 130) of an 800 by 600 window gives QRect(100, 130, 800, 600).
    if (g && t)
        interno = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return interno;
}

void TieniSopraSulDesktop(const QWidget &finestra, const QWidget &apritore)
{
    xcb_connection_t *c = Connessione();
    const auto w = static_cast<xcb_window_t>(finestra.internalWinId());
    // The opener may be a control inside a window, so its top-level window is used; a window is
    // never made transient for itself.
    const auto a = static_cast<xcb_window_t>(apritore.window()->internalWinId());
    if (!c || !w || !a || w == a)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &a);
    xcb_flush(c);
}

void AttivaComeBarraApplicazioni(QWidget &finestra)
{
    // Further down, winId() creates the native window if it is missing, unlike internalWinId() in
    // the other functions.
    xcb_connection_t *c = Connessione();
    if (!c)
        return;
    const xcb_atom_t attiva = Atomo(c, "_NET_ACTIVE_WINDOW");
    if (attiva == XCB_ATOM_NONE)
        return;
    // 2: a taskbar or pager, for the operator.
    Chiedi(c, static_cast<xcb_window_t>(finestra.winId()), attiva, 2, XCB_CURRENT_TIME);
}

#else

bool SuDesktopX()
{
    return false;
}

std::optional<QMargins> CorniceDalDesktop(const QWidget &, bool)
{
    return std::nullopt;
}

std::optional<QRect> InternoSulDesktop(const QWidget &)
{
    return std::nullopt;
}

void TieniSopraSulDesktop(const QWidget &, const QWidget &) { }

void AttivaComeBarraApplicazioni(QWidget &) { }

#endif

} // namespace pn
