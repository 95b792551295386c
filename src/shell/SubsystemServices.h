#pragma once

#include "platform/process/ModeTimer.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;

// What start-up, the menu commands and their enabling, the switch of location and the
// window openers ask of the subsystems that build on the shell: the Phone Book window and
// the status menu, the preferences window, the setup assistant, the log, SMS and iCal
// windows, the update check with the plug-in and the About window, and the listener for
// hot keys and Services requests. Each of those subsystems fills its own entries when the
// program starts; until then an entry does nothing (or answers false, null, or that no
// plug-in is installed), so the shell runs whole without them.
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
    // The open window's UpdateAllViews: rebuilds a stale snapshot, then refills the group
    // list and the contact view.
    std::function<void()> UpdateAllPhoneBookViews = [] {};
    std::function<void(bool hide)> SetPhoneBookHideOnSuspend = [](bool) {};
    std::function<void(const QString& title)> SetPhoneBookTitle = [](const QString&) {};
    // The card button of the open window's toolbar (item 3 of PhoneBookToolbar1,
    // showCardItem), whose caption and picture the menu enabling switches between showing
    // and editing a card; null while the window is closed.
    std::function<QAction*()> showCardItem = [] { return nullptr; };
    // Globals.RefreshLocationsMenu: builds the status menu's Location submenu anew, the
    // current location checked.
    std::function<void()> RefreshLocationsMenu = [] {};
    // The open window's RefreshLocationsTBMenu: the toolbar's Location drop-down anew.
    std::function<void()> RefreshLocationsTBMenu = [] {};

    // Preferences window: Globals.PrefWDopen.
    std::function<bool()> PrefWDopen = [] { return false; };
    // Shows the one PreferencesWD, opening it when it is closed, and brings it to the front.
    std::function<void()> ShowPreferencesWindow = [] {};

    // Setup assistant: runs the one SetupWD modally and returns when it has closed.
    std::function<void()> ShowSetupAssistantModal = [] {};
    // Shows the one SetupWD as an ordinary window and returns at once.
    std::function<void()> ShowSetupAssistant = [] {};

    // Call log, SMS and iCal scheduling.
    // Shows the one LogWD, opening it when it is closed, and brings it to the front.
    std::function<void()> ShowLogWindow = [] {};
    // A new icalScheduleWD, or SMSsendWD, for the contact's name and number: it shows itself
    // and lives while it is open; the call returns at once.
    std::function<void(const QString& name, const QString& number)> OpenicalScheduleWD =
        [](const QString&, const QString&) {};
    std::function<void(const QString& name, const QString& number)> OpenSMSsendWD =
        [](const QString&, const QString&) {};

    // Update check and plug-in.
    // Globals.InstallPlugin: puts the current plug-in in place; false when it could not.
    std::function<bool()> InstallPlugin = [] { return false; };
    // A new VersionCheckCron; the caller sets its period and mode.
    std::function<std::unique_ptr<ModeTimer>()> NewVersionCheckCron = NoVersionCheckCron;
    // Globals.CheckPlugin: offers to update an outdated Address Book plug-in.
    std::function<void()> CheckPlugin = [] {};
    // Runs the one InstallPluginWD modally; its buttons install the plug-in or not.
    std::function<void()> ShowInstallPluginWindowModal = [] {};
    // Globals.UninstallPlugin: quits Address Book when it runs and deletes the plug-in
    // script; 0 when the script is gone, 1 when it is still there, -1 when the plug-in
    // folder or the script was missing (so nothing to remove, as long as no plug-in exists).
    std::function<qint32()> UninstallPlugin = [] { return -1; };
    // Globals.LaunchAB: starts the address book when needed and brings it to the front.
    std::function<void()> LaunchAB = [] {};
    // AboutWindow.Show: lays the one About window out with or without its credits and
    // shows it.
    std::function<void(bool useCredits)> ShowAboutWindow = [](bool) {};

    // Makes Globals.EventHandler and starts it listening for hot keys and Services.
    std::function<void()> StartEventHandler = [] {};

    // The application's error window: shows the fatal error's message, its backtrace and
    // the note on the error log, and returns when the user has closed it. Until the
    // application fills it, the error goes to standard error.
    std::function<void(const QString& message, const QString& detail, const QString& logNote)>
        ShowErrorWindowModal = ReportErrorOnStandardError;

    // The services of this run.
    static SubsystemServices& Current();

    // An update timer whose ticks check nothing, for as long as no update check exists.
    static std::unique_ptr<ModeTimer> NoVersionCheckCron();

    static void ReportErrorOnStandardError(const QString& message, const QString& detail,
                                           const QString& logNote);
};
