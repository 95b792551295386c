#pragma once

#include "platform/ModeTimer.h"

#include <QString>
#include <functional>
#include <memory>

// What start-up, the menu enabling and the switch of location ask of the subsystems that
// build on the shell: the Phone Book window and the status menu, the preferences window,
// the setup assistant, the update check with the plug-in check, and the listener for hot
// keys and Services requests. Each of those subsystems fills its own entries when the
// program starts; until then an entry does nothing (or answers false), so the shell runs
// whole without them.
struct SubsystemServices {
    // Phone book and status menu.
    // Globals.RefreshABmenu: places the status item, builds its menu, registers hot keys.
    std::function<void()> RefreshABmenu = [] {};
    // Makes Globals.NotifReceiver and registers it for address-book changes.
    std::function<void()> RegisterABNotificationReceiver = [] {};
    // Globals.isMainWDOpen: the Phone Book window is open.
    std::function<bool()> isMainWDOpen = [] { return false; };
    // Shows the one Phone Book window, opening it when it is closed.
    std::function<void()> ShowPhoneBookWindow = [] {};
    // The open window's UpdateView, its hiding while the program is in the background,
    // and its title.
    std::function<void()> UpdatePhoneBookView = [] {};
    std::function<void(bool hide)> SetPhoneBookHideOnSuspend = [](bool) {};
    std::function<void(const QString& title)> SetPhoneBookTitle = [](const QString&) {};

    // Preferences window: Globals.PrefWDopen.
    std::function<bool()> PrefWDopen = [] { return false; };

    // Setup assistant: runs the one SetupWD modally and returns when it has closed.
    std::function<void()> ShowSetupAssistantModal = [] {};

    // Update check and plug-in.
    // A new VersionCheckCron; the caller sets its period and mode.
    std::function<std::unique_ptr<ModeTimer>()> NewVersionCheckCron = NoVersionCheckCron;
    // Globals.CheckPlugin: offers to update an outdated Address Book plug-in.
    std::function<void()> CheckPlugin = [] {};

    // Makes Globals.EventHandler and starts it listening for hot keys and Services.
    std::function<void()> StartEventHandler = StartMyEvents;

    // The services of this run.
    static SubsystemServices& Current();

    // An update timer whose ticks check nothing, for as long as no update check exists.
    static std::unique_ptr<ModeTimer> NoVersionCheckCron();

    // The shell's own event handler: a new MyEvents in Globals.EventHandler, listening.
    static void StartMyEvents();
};
