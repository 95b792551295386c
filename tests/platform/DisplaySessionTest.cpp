/*
 * Checks how DisplaySession judges the session from the environment and what it makes of the
 * arguments meant for Qt. A helper sends an argv through PlatformArguments and returns what
 * follows the program's name, so the environment has to be set before it is called. On Wayland
 * "-platform xcb" goes in ahead of the user's arguments unless QT_QPA_PLATFORM names a platform,
 * and that variable must come out unchanged.
 */
#include "platform/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What the program's command line looks like to Qt, after the program's name.
QStringList QtArguments(std::vector<QByteArray> given)
{
    // These pointers lead into the byte arrays of given, which therefore has to outlive arguments.
    std::vector<char*> argv;
    for (QByteArray& argument : given)
        argv.push_back(argument.data());
    // The closing null stays out of the count: two arguments make three entries, with Count()
    // expected to index the null.
    argv.push_back(nullptr);
    DisplaySession::PlatformArguments arguments(int(given.size()), argv.data());
    QStringList seen;
    for (int i = 1; i < arguments.Count(); ++i)
        seen << QString::fromLocal8Bit(arguments.Values()[i]);
    EXPECT_EQ(arguments.Values()[arguments.Count()], nullptr);
    return seen;
}

TEST(DisplaySession, OnAWaylandSessionQtIsAskedForX11UnlessTheUserChoseAPlatform)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> waylandDisplay, sessionType, platform;
        bool wayland;
        QStringList qtArguments;
    };
    const QStringList link{"tel:555"};
    const QStringList x11{"-platform", "xcb", "tel:555"};
    const QList<Case> cases = {
        {"GNOME on Wayland", "wayland-0", "wayland", {}, true, x11},
        {"a compositor that sets only its socket", "wayland-1", {}, {}, true, x11},
        {"the session type alone, in capitals", {}, "Wayland", {}, true, x11},
        {"an empty choice counts as none", "wayland-0", "wayland", "", true, x11},
        {"the user's choice stands", "wayland-0", "wayland", "wayland", true, link},
        {"offscreen stands too", "wayland-0", "wayland", "offscreen", true, link},
        {"an X11 session", {}, "x11", {}, false, link},
        {"a session that says nothing", {}, {}, {}, false, link},
        {"an empty socket name", "", "tty", {}, false, link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment environment;
        // No value unsets the variable, so nothing inherited from the desktop running the tests
        // decides a row; "" sets it to empty, a case of its own.
        const auto put = [&](const char* name, const std::optional<QByteArray>& value) {
            if (value)
                environment.Set(name, *value);
            else
                environment.Unset(name);
        };
        put("WAYLAND_DISPLAY", c.waylandDisplay);
        put("XDG_SESSION_TYPE", c.sessionType);
        put("QT_QPA_PLATFORM", c.platform);

        EXPECT_EQ(DisplaySession::IsWayland(), c.wayland);
        EXPECT_EQ(DisplaySession::HasGlobalHotKeys(), !c.wayland);
        EXPECT_EQ(QtArguments({"Telvanta", "tel:555"}), c.qtArguments);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.platform.value_or(QByteArray()))
            << "programs started from here inherit the environment as it was";
    }
}

TEST(DisplaySession, APlatformGivenOnTheCommandLineComesLastAndStands)
{
    ScopedEnvironment environment;
    environment.SimulateSession(true);
    environment.Unset("QT_QPA_PLATFORM");
    // Both options stay in the list: Qt lets a later -platform replace an earlier one, so the
    // order decides.
    EXPECT_EQ(QtArguments({"Telvanta", "-platform", "wayland"}),
              (QStringList{"-platform", "xcb", "-platform", "wayland"}));
}

} // namespace
