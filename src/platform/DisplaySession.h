#pragma once

#include <vector>

// The desktop session the program runs in. The program is an X11 client: global key grabs,
// window placement and the clipboard of a program in the background need X11, so on a
// Wayland session it runs through Xwayland, and global hot keys (which Xwayland hands
// only to the program that has the keyboard) are not to be had.
namespace DisplaySession {

// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland".
bool IsWayland();

// Global hot keys can be had: not on a Wayland session.
bool HasGlobalHotKeys();

// The program's command line as Qt is to see it: on a Wayland session where the user chose
// no platform in QT_QPA_PLATFORM, "-platform xcb" follows the program's name, so Qt uses
// Xwayland. A "-platform" of the user's own comes later and stands. The environment, which
// the programs started from here inherit, is left alone.
class PlatformArguments {
public:
    PlatformArguments(int argc, char** argv);
    PlatformArguments(const PlatformArguments&) = delete;
    PlatformArguments& operator=(const PlatformArguments&) = delete;

    // Both live as long as this object; Qt keeps them for the application's life.
    int& Count() { return count; }
    char** Values() { return values.data(); }

private:
    int count;
    std::vector<char*> values;
};

} // namespace DisplaySession
