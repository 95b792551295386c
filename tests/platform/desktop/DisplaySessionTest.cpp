/*
 * Checks how DisplaySession reads the environment and the command line to pick Qt's platform, and
 * how it words a failed start. The tests set or remove the display variables through a
 * ScopedEnvironment, build an argv like the one main gets, and pass it to PlatformArguments. From
 * that object they read either the argument list meant for Qt or the platform the user named,
 * which NoPlatformMessage turns into a line of text. The variables have to be in place before
 * PlatformArguments is built.
 */
#include "platform/desktop/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What the program's command line looks like to Qt, after the program's name.
QStringList QtArguments(std::vector<QByteArray> given)
{
    // These pointers lead into the byte arrays of given, which must stay alive and unchanged for
    // as long as argv is used.
    std::vector<char*> argv;
    for (QByteArray& argument : given)
        argv.push_back(argument.data());
    // Ends the list as main's argv ends; the count passed below leaves this entry out.
    argv.push_back(nullptr);
    DisplaySession::PlatformArguments arguments(int(given.size()), argv.data());
    QStringList seen;
    for (int i = 1; i < arguments.Count(); ++i)
        seen << QString::fromLocal8Bit(arguments.Values()[i]);
    // The rebuilt list has to keep the closing null pointer too, as code that walks argv may rely
    // on it instead of the count.
    EXPECT_EQ(arguments.Values()[arguments.Count()], nullptr);
    return seen;
}

// Sets each variable to its value, or removes it where the value is missing.
void Put(ScopedEnvironment& environment, const char* name, const std::optional<QByteArray>& value)
{
    // Unset and empty are kept apart because the cases try both, for example DISPLAY missing and
    // DISPLAY set to "".
    if (value)
        environment.Set(name, *value);
    else
        environment.Unset(name);
}

TEST(DisplaySession, QtIsAskedForX11OnlyOnAWaylandSessionWithAnXDisplayAndNoPlatformChosen)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> waylandDisplay, sessionType, platform, display;
        bool wayland;
        QStringList qtArguments;
    };
    const QStringList link{"tel:555"};
    const QStringList x11{"-platform", "xcb", "tel:555"};
    // The xcb pair is expected only if all three hold: a Wayland session, a DISPLAY that is not
    // empty, and a QT_QPA_PLATFORM that is missing or empty. With wayland-0, :0 and no platform,
    // "tel:555" becomes "-platform xcb tel:555"; take DISPLAY away and it stays "tel:555".
    const QList<Case> cases = {
        {"GNOME on Wayland with Xwayland", "wayland-0", "wayland", {}, ":0", true, x11},
        {"a compositor that sets only its socket", "wayland-1", {}, {}, ":1", true, x11},
        {"the session type alone, in capitals", {}, "Wayland", {}, ":0", true, x11},
        {"an empty choice counts as none", "wayland-0", "wayland", "", ":0", true, x11},
        {"without Xwayland Qt chooses", "wayland-0", "wayland", {}, {}, true, link},
        {"an empty DISPLAY names no X display", "wayland-0", "wayland", {}, "", true, link},
        {"a compositor without Xwayland that sets only its socket", "wayland-none", {}, {}, {}, true, link},
        {"the user's choice stands", "wayland-0", "wayland", "wayland", ":0", true, link},
        {"offscreen stands too", "wayland-0", "wayland", "offscreen", ":0", true, link},
        {"an X11 session", {}, "x11", {}, ":0", false, link},
        {"a session that says nothing", {}, {}, {}, {}, false, link},
        {"an empty socket name", "", "tty", {}, ":0", false, link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment environment;
        Put(environment, "WAYLAND_DISPLAY", c.waylandDisplay);
        Put(environment, "XDG_SESSION_TYPE", c.sessionType);
        Put(environment, "QT_QPA_PLATFORM", c.platform);
        Put(environment, "DISPLAY", c.display);

        EXPECT_EQ(DisplaySession::IsWayland(), c.wayland);
        // Hot keys depend on the session, not on the platform chosen: they count as missing on
        // Wayland even where Qt is sent to X11.
        EXPECT_EQ(DisplaySession::HasGlobalHotKeys(), !c.wayland);
        EXPECT_EQ(QtArguments({"Telvanta", "tel:555"}), c.qtArguments);
        // qgetenv gives an empty array for a variable that is not set, so a missing platform
        // compares equal to the empty default.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.platform.value_or(QByteArray()))
            << "programs started from here inherit the environment as it was";
    }
}

TEST(DisplaySession, TheLineOfAFailedStartNamesWhatQtWasToStartOn)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> commandLine;
        std::optional<QByteArray> platform, display, waylandDisplay;
        QString line;
    };
    const QString cannot = "Telvanta cannot start: ";
    // The cases fix which cause is named when several could be: a platform on the command line
    // goes before QT_QPA_PLATFORM, that before DISPLAY, and DISPLAY before WAYLAND_DISPLAY. In the
    // last one "vnc" is named although the variable says "wayland" and DISPLAY is ":75".
    const QList<Case> cases = {
        {"Wayland without Xwayland", {"Telvanta"}, {}, {}, "wayland-none",
         cannot + "there is no X display (DISPLAY is not set, no Xwayland) and Qt could not start on the "
                  "Wayland display \"wayland-none\" (that takes Qt's Wayland plug-in, package qt6-wayland)."},
        {"no display at all", {"Telvanta"}, {}, {}, {},
         cannot + "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."},
        {"an X display that is gone", {"Telvanta"}, {}, ":75", "wayland-0",
         cannot + "the X display \":75\" could not be reached."},
        {"the user's platform", {"Telvanta"}, "wayland", ":75", "wayland-0",
         cannot + "the platform \"wayland\" chosen in QT_QPA_PLATFORM could not be started."},
        {"the user's platform on the command line", {"Telvanta", "--platform", "vnc", "tel:555"}, "wayland", ":75", {},
         cannot + "the platform \"vnc\" given with -platform could not be started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment environment;
        Put(environment, "QT_QPA_PLATFORM", c.platform);
        Put(environment, "DISPLAY", c.display);
        Put(environment, "WAYLAND_DISPLAY", c.waylandDisplay);
        // A copy, because the case is const and argv needs pointers to bytes that may be written.
        std::vector<QByteArray> given = c.commandLine;
        std::vector<char*> argv;
        for (QByteArray& argument : given)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const DisplaySession::PlatformArguments arguments(int(given.size()), argv.data());
        EXPECT_EQ(DisplaySession::NoPlatformMessage(arguments.UserPlatform()), c.line);
    }
}

TEST(DisplaySession, APlatformGivenOnTheCommandLineComesLastAndStands)
{
    ScopedEnvironment environment;
    environment.SimulateSession(true);
    // Set after SimulateSession, so these two values hold whatever the simulated session put
    // there.
    environment.Unset("QT_QPA_PLATFORM");
    environment.Set("DISPLAY", ":0");
    // The added pair goes right after the program's name, ahead of the user's own. Both are passed
    // on, and Qt goes by the later one, so the order decides that "wayland" wins.
    EXPECT_EQ(QtArguments({"Telvanta", "-platform", "wayland"}),
              (QStringList{"-platform", "xcb", "-platform", "wayland"}));
}

} // namespace
