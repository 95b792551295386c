#include "platform/windows/Attention.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <xcb/xcb.h>

namespace {

std::unique_ptr<Attention>& Installed()
{
    static std::unique_ptr<Attention> attention;
    return attention;
}

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage NotificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(NotificationsService, NotificationsPath,
                                          NotificationsService, method);
}

QList<QWidget*> ShownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown.append(window);
    }
    return shown;
}

// The desktop notification of one request. The notification server tells the
// notification's id in its answer; a request released before that answer withdraws the
// notification once the answer is in.
class DesktopNotification : public Attention::Request {
public:
    explicit DesktopNotification(const QString& message)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage notify = NotificationsCall(QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
        notify << QCoreApplication::applicationName() << uint(0) << QString()
               << QCoreApplication::applicationName() << message << QStringList() << hints
               << int(-1);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), qApp);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [shown = shown, watcher] {
                             const QDBusPendingReply<uint> reply = *watcher;
                             if (!reply.isError()) {
                                 shown->id = reply.value();
                                 if (shown->withdrawn)
                                     Close(*shown->id);
                             }
                             watcher->deleteLater();
                         });
    }

    ~DesktopNotification() override
    {
        shown->withdrawn = true;
        if (shown->id)
            Close(*shown->id);
    }

private:
    struct Shown {
        std::optional<uint> id;
        bool withdrawn = false;
    };

    static void Close(uint id)
    {
        QDBusMessage close = NotificationsCall(QStringLiteral("CloseNotification"));
        close << id;
        QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
    }

    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
};

// Whether one of the program's windows has the keyboard, as the X server has it now; none
// off X11. Qt hears of it late: after the focus leaves, its X11 plug-in waits 100 ms for it
// to come back, and a request of another program may be handled before it hears at all.
std::optional<bool> X11WindowHasFocus()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_window_t focus = reply->focus;
    free(reply);
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [focus](QWindow* window) {
        return window->handle() && window->winId() == focus;
    });
}

// Follows the program's standing among the applications until the program is seen behind.
class StandingWatch : public Attention::Watch {
public:
    explicit StandingWatch(std::function<void()> behind)
    {
        connection = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                                      [this, behind = std::move(behind)] {
                                          if (Attention::Current().IsFrontmost())
                                              return;
                                          QObject::disconnect(connection);
                                          behind();
                                      });
    }
    ~StandingWatch() override { QObject::disconnect(connection); }
    StandingWatch(const StandingWatch&) = delete;
    StandingWatch& operator=(const StandingWatch&) = delete;

private:
    QMetaObject::Connection connection;
};

} // namespace

std::unique_ptr<Attention::Watch> Attention::WhenBehind(std::function<void()> behind)
{
    if (!IsFrontmost()) {
        behind();
        return std::make_unique<Watch>();
    }
    return std::make_unique<StandingWatch>(std::move(behind));
}

bool Attention::IsFrontmost() const
{
    if (const std::optional<bool> focused = X11WindowHasFocus())
        return *focused;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

std::unique_ptr<Attention::Request> Attention::RequestAttention(const QString& message)
{
    QApplication::beep();
    // Marks each window as wanting attention until the user activates it.
    for (QWidget* window : ShownWindows())
        QApplication::alert(window, 0);
    return std::make_unique<DesktopNotification>(message);
}

void Attention::BringToFront()
{
    const QList<QWidget*> shown = ShownWindows();
    // An alert that waits for an answer comes before the window it stands over.
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    if (!front && !shown.isEmpty())
        front = shown.first();
    if (!front)
        return;
    front->raise();
    front->activateWindow();
}

Attention& Attention::Current()
{
    static Attention real;
    return Installed() ? *Installed() : real;
}

void Attention::Install(std::unique_ptr<Attention> attention)
{
    Installed() = std::move(attention);
}
