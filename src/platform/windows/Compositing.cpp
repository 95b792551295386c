/*
 * Tells whether a compositing manager runs on the X screen, by asking the X server who owns that
 * screen's _NET_WM_CM_S selection. Nothing is cached: each Active() call waits for up to two
 * server round trips.
 */
#include "platform/windows/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {

std::unique_ptr<Compositing>& Installed()
{
    static std::unique_ptr<Compositing> compositing;
    return compositing;
}

bool SelectionOwned(xcb_connection_t* connection, const QByteArray& name)
{
    // The 1 asks only for an existing atom: a name nobody has interned comes back as
    // XCB_ATOM_NONE, so it has no owner.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, quint16(name.size()), name.constData());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    free(owner);
    return owned;
}

} // namespace

bool Compositing::Active() const
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 connection there is no selection to ask about, and compositing counts as
    // active.
    if (!x11 || !x11->connection())
        return true;
    int screen = 0;
    // ":0.1" gives screen 1 and asks for _NET_WM_CM_S1; ":0" has no dot and stays at screen 0.
    if (QByteArray display = qgetenv("DISPLAY"); display.contains('.'))
        screen = display.mid(display.lastIndexOf('.') + 1).toInt();
    return SelectionOwned(x11->connection(), "_NET_WM_CM_S" + QByteArray::number(screen));
}

Compositing& Compositing::Current()
{
    static Compositing real;
    return Installed() ? *Installed() : real;
}

void Compositing::Install(std::unique_ptr<Compositing> compositing)
{
    // Destroys the instance installed before, so a reference from Current() must not be kept
    // across this call.
    Installed() = std::move(compositing);
}
