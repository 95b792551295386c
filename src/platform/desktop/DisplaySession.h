#pragma once

#include <QString>
#include <vector>

// The desktop session the program runs in. The program is an X11 client: global key grabs,
// window placement and the clipboard of a program in the background need X11, so on a
// Wayland session it runs through Xwayland where there is one, and global hot keys (which
// Xwayland hands only to the program that has the keyboard) are not to be had.
namespace DisplaySession {

// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland".
bool IsWayland();

// Global hot keys can be had: not on a Wayland session.
bool HasGlobalHotKeys();

// The program's command line as Qt is to see it: on a Wayland session that offers an X
// display (Xwayland: DISPLAY is set) and where the user chose no platform in
// QT_QPA_PLATFORM, "-platform xcb" follows the program's name, so Qt uses Xwayland.
// Without an X display Qt chooses, as it would for any program. A "-platform" of the
// user's own comes later and stands. The environment, which the programs started from
// here inherit, is left alone.
class PlatformArguments {
public:
    PlatformArguments(int argc, char** argv);
    PlatformArguments(const PlatformArguments&) = delete;
    PlatformArguments& operator=(const PlatformArguments&) = delete;

    // Both live as long as this object; Qt keeps them for the application's life.
    int& Count() { return count; }
    char** Values() { return values.data(); }
    // The platform the user named with "-platform" on the command line; empty when none.
    const QString& UserPlatform() const { return userPlatform; }

private:
    int count;
    std::vector<char*> values;
    QString userPlatform;
};

// The one line that tells why no window system could be reached, from what Qt chose its
// platform by: the user's "-platform", QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY.
QString NoPlatformMessage(const QString& userPlatform);

// While it lives, Qt's failure to start any platform, which Qt reports as a fatal error
// and ends with an abort, ends the program with NoPlatformMessage() on standard error and
// exit status 1. What Qt says meanwhile is held back and passed on once a platform has
// started: on a failure, its complaints of each plug-in would bury the one line. Made
// around the making of the application object, where Qt starts its platform.
class PlatformStart {
public:
    explicit PlatformStart(const PlatformArguments& arguments);
    ~PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;
};

} // namespace DisplaySession
