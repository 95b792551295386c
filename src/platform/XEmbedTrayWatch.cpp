#include "platform/XEmbedTrayWatch.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// A tray that starts or ends is seen within this time.
constexpr int LookMs = 1000;

// The screen part of DISPLAY (":0.1" is screen 1).
int ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    bool ok = false;
    const int screen = dot > colon ? display.mid(dot + 1).toInt(&ok) : 0;
    return ok ? screen : 0;
}

} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject* parent) : QObject(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(ScreenNumber());
    m_atomRequest = xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()).sequence;
    xcb_flush(m_connection);
    m_looks.setInterval(LookMs);
    connect(&m_looks, &QTimer::timeout, this, &XEmbedTrayWatch::Look);
    m_looks.start();
    // The first answer comes at once; it is read at the first turn of the event loop after.
    QTimer::singleShot(0, this, &XEmbedTrayWatch::Look);
}

void XEmbedTrayWatch::Look()
{
    if (Collect())
        AskOwner();
}

// Reads the answer awaited, where the server has sent it; true when none is awaited now.
bool XEmbedTrayWatch::Collect()
{
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (m_atomRequest) {
        if (!xcb_poll_for_reply(m_connection, m_atomRequest, &reply, &error))
            return false;
        m_atomRequest = 0;
        if (reply)
            m_atom = static_cast<xcb_intern_atom_reply_t*>(reply)->atom;
        std::free(reply);
        std::free(error);
        return m_atom != 0;
    }
    if (m_ownerRequest) {
        if (!xcb_poll_for_reply(m_connection, m_ownerRequest, &reply, &error))
            return false;
        m_ownerRequest = 0;
        const bool present = reply && static_cast<xcb_get_selection_owner_reply_t*>(reply)->owner != XCB_WINDOW_NONE;
        std::free(reply);
        std::free(error);
        if (present != m_present) {
            m_present = present;
            emit PresenceChanged();
        }
    }
    return m_atom != 0;
}

void XEmbedTrayWatch::AskOwner()
{
    m_ownerRequest = xcb_get_selection_owner(m_connection, m_atom).sequence;
    xcb_flush(m_connection);
}
