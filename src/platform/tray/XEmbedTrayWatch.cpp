#include "platform/tray/XEmbedTrayWatch.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// A tray that starts or ends is seen within this time.
constexpr int LookMs = 1000;
// The X server answers within moments: an answer is looked for this often.
constexpr int AnswerMs = 20;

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

bool OwnerIn(const xcb_get_selection_owner_reply_t* reply) { return reply && reply->owner != XCB_WINDOW_NONE; }

} // namespace

XEmbedTrayWatch::XEmbedTrayWatch(QObject* parent) : QObject(parent)
{
    m_answer.setInterval(AnswerMs);
    connect(&m_answer, &QTimer::timeout, this, &XEmbedTrayWatch::ReadAnswer);
    m_iconAnswer.setInterval(AnswerMs);
    connect(&m_iconAnswer, &QTimer::timeout, this, &XEmbedTrayWatch::ReadIconAnswer);
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    // The first answer is awaited, once, at start: the start decides by it whether the
    // Phone Book window is the only way into the program. The display's server answers it.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(ScreenNumber());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr);
    m_atom = atom ? atom->atom : 0;
    std::free(atom);
    if (!m_atom)
        return;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_atom), nullptr);
    m_present = OwnerIn(owner);
    std::free(owner);
    m_looks.setInterval(LookMs);
    connect(&m_looks, &QTimer::timeout, this, &XEmbedTrayWatch::Look);
    m_looks.start();
}

void XEmbedTrayWatch::Look()
{
    if (m_question)
        return; // the last question is still unanswered: asked again once it is
    m_question = xcb_get_selection_owner(m_connection, m_atom).sequence;
    xcb_flush(m_connection);
    m_answer.start();
}

void XEmbedTrayWatch::ReadAnswer()
{
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection, m_question, &reply, &error))
        return;
    m_answer.stop();
    m_question = 0;
    ++m_answers;
    const bool present = !error && OwnerIn(static_cast<xcb_get_selection_owner_reply_t*>(reply));
    std::free(reply);
    std::free(error);
    if (present != m_present) {
        m_present = present;
        emit PresenceChanged();
    }
}

void XEmbedTrayWatch::LookAtIcon(quint32 window)
{
    if (!m_connection) {
        QMetaObject::invokeMethod(this, [this] { emit IconLooked(false); }, Qt::QueuedConnection);
        return;
    }
    if (m_iconQuestion)
        return; // the answer to the last question comes first
    m_iconQuestion = xcb_query_tree(m_connection, window).sequence;
    xcb_flush(m_connection);
    m_iconAnswer.start();
}

void XEmbedTrayWatch::ReadIconAnswer()
{
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection, m_iconQuestion, &reply, &error))
        return;
    m_iconAnswer.stop();
    m_iconQuestion = 0;
    const auto* tree = static_cast<xcb_query_tree_reply_t*>(reply);
    const bool embedded = !error && tree && tree->parent != XCB_WINDOW_NONE && tree->parent != tree->root;
    std::free(reply);
    std::free(error);
    emit IconLooked(embedded);
}
