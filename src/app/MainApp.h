#pragma once

#include "app/AppleEventRequest.h"
#include "app/QuitTimer.h"
#include "platform/requests/DBusService.h"
#include "platform/requests/SingleInstance.h"
#include "platform/tray/StatusItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class Menu;

// The application object: it starts the program (Open), refuses to run where it must not,
// carries out the menu commands bound to it by item name, and ends the run (Quit, then
// Close). It answers the requests of other programs: their events arrive on the session
// bus, and the links of later launches through the single-instance socket. One exists
// while the program runs; every subsystem reaches it through App().
class MainApp : public QObject, private DBusService::Handler {
    Q_OBJECT
public:
    // What the application object takes from the platform; tests put their own in.
    struct Platform {
        // Where the single-instance lock and its socket live.
        QString instanceDirectory = SingleInstance::DefaultDirectory();
        std::function<std::unique_ptr<StatusItem>()> NewStatusItem = &StatusItem::Make;
        // The name taken on the session bus; empty for the bundle identifier.
        QString busName;
    };

    // Binds its handlers to the items of bar by name.
    explicit MainApp(Menu& bar);
    MainApp(Menu& bar, Platform platform);
    ~MainApp() override;

    // Runs the program and returns its exit code: the start-up as the first event of the
    // event loop, so that a quit it asks for ends the loop like any other, then the link
    // the program was started with, if any, as a "GURL" event; once the loop has ended,
    // the windows close and Close writes back. A launch with a link that runs on its own
    // (SingleInstance::RunsAlone) starts as far as the status menu and ends once it has
    // carried the link out (LoneLinkRun).
    int Run(const QString& launchLink = {});

    // The start-up.
    void Open();
    // The end of a run, once the event loop has ended and the windows have closed: saves
    // the settings and the recent calls unless the start was refused; the settings also
    // not when a first run was quit from its setup assistant. Both wait a few seconds for
    // another copy's lock; what cannot be written is said on standard error, and only a
    // quit the user chose (Quit) adds an alert.
    void Close();
    // A quit as the user asks for one (File > Quit, the status menu's Quit): the open
    // windows that have a say (QuitQuestion) are asked first, frontmost first, while the
    // event loop runs; the first that cancels ends the attempt and the program runs on.
    // Otherwise the event loop ends, exit code 0. False when a window cancelled the quit.
    bool Quit();
    // Ends the event loop, exit code 0, asking no window: a refused start.
    void QuitAtOnce();
    // A termination signal (SIGTERM, Ctrl-C, a closed terminal): a quit as File > Quit is
    // one, so the windows open now open again at the next start, but nothing is asked.
    void QuitOnSignal();
    // A quit is under way: the event loop is ending or has ended, so a window that closes
    // now cannot keep the program running and asks nothing.
    static bool QuitUnderWay();

    // Makes the File menu's Location submenu list the locations anew, the current one
    // checked.
    void RebuildLocationMenu();

    // The items of the Location submenu beyond its first.
    qint32 LocMenuCount() const { return m_locMenuCount; }

    enum class HandOver { NoRunningCopy, Delivered, Failed };
    // Hands a link to the copy that runs already or, for a launch without one, a reopen:
    // the running copy then brings its Phone Book window to the front, as a click on the
    // Dock icon would. NoRunningCopy: this copy becomes the running one, or, where the
    // copy found is another user's or the lock's folder is not private, runs on its own,
    // without a lock (the link is never handed to another user). Delivered: the
    // running copy took it and carries it out. Failed: a copy runs but did not take it in
    // time, and will not carry it out; that is said to the user (ReportFailedHandOver),
    // and this launch ends without running. A copy still starting up has the launch wait.
    // A copy that runs but takes no links (it could not make its socket) gets no reopen
    // (Failed); a link then stays here (NoRunningCopy), with this launch on its own.
    HandOver HandOverToRunningCopy(const QString& link);
    // For a reopen, the refusal of a second copy; for a link, that it did not get there.
    void ReportFailedHandOver(const QString& link);

    // The quit timer of the status menu's Quit item; replacing it stops the one it held.
    std::unique_ptr<QuitTimer> qTimer;

    // Menu handlers; each returns false.
    bool _EditPreferences_Action();
    bool _AppleAboutTelvanta_Action();
    // Opens the maker's home page in the default web browser.
    bool _AppleVelnorHomePage_Action();
    bool _WindowPhoneBook_Action();
    // Selects every window of the program, from the backmost to the frontmost.
    bool _WindowBringAlltofront_Action();
    bool _WindowAddressBook_Action();
    bool _FileQuit_Action();
    bool _ToolsTelvantaSetupAssistant_Action();
    bool _ToolsInstallPlugIn_Action();
    // Empties the recent calls, in the file too, and refreshes the Phone Book window's
    // Recent Calls view and the status menu's Recent Calls submenu.
    bool _EditClearRecentCalls_Action();
    bool _WindowCallLog_Action();
    // Removes the Address Book plug-in and tells the user how that went.
    bool _ToolsUninstallPlugIn_Action();
    bool _LocationMenu_Action(qint32 index);

    // An Apple event: "VTLN"/"DIAL" dials, "VTLN"/"HGUP" hangs up, "GURL"/"GURL" carries
    // out a link (codes in any letter case). True when the event was handled. A request
    // that cannot be carried out ends silently with false.
    bool Event_HandleAppleEvent(const AppleEvent& event);

public slots:
    // A link from the command line or handed over by a later launch: the "GURL" event,
    // once start-up has made the settings.
    void OpenLink(const QString& url);

private:
    // What a later launch handed over: a reopen or a link.
    void HandedOver(const QString& message);
    // Brings the Phone Book window to the front, as Window > Phone Book does; while a
    // modal window is open, that window instead, since it blocks the others.
    void Reopen();
    void HandleAppleEvent(const AppleEvent& event, Answer answer) override;
    void ServicePerform(const QString& text, const QString& message, Answer answer) override;
    // Runs a request from outside at once, unless start-up is under way and has not yet
    // made the settings and read the recent calls (a notice of start-up waits for the
    // user): then it waits, in order with the others, and runs as an event of its own
    // once they are made; after a start that ends before, it never runs.
    void WhenStarted(std::function<void()> request);
    // Start-up has made what requests need: the waiting ones run, and later launches'
    // links are taken.
    void TakeRequests();
    bool DialRequest(const AppleEventRequest::DialParameters& dial);
    bool HangUpRequest();
    // Carries out a link of the program's scheme: "dial" dials at once, "ask" opens the
    // dial confirmation; a "tel:" link dials its number. False for a link that is neither,
    // is incomplete, asks for another action or holds nothing to dial (LinkCheck), and for
    // a dial that did not start.
    bool HandleURL(const QString& url);
    // Dials the number of a "tel:" link as the address book's plug-in asks for a dial;
    // false for another link, a number that cannot be read and a dial that did not start.
    bool DialTelLink(const QString& url);
    // Asks for the program's name on the session bus, and takes it once another process
    // that owns it lets it go; without a bus the program goes on without it.
    void RegisterBusService();

    // Another copy of this program is running. When none is, this copy becomes the
    // running one and takes the links that later launches hand over.
    bool IsAlreadyRunning();
    bool isInDiskImage();
    // Shows the refusal and quits; the start goes no further.
    void Refuse(const QString& error, const QString& explanation);
    void RefuseSecondCopy();
    // Tells the user in a window when no single-instance lock could be had at any of its
    // names, so that every start runs as a copy of its own.
    void ReportMissingLock();
    void FillLocationMenu();
    // From here on the run writes its settings soon after each change (Preferences::
    // Changed), and at once when the process ends without a quit.
    void SaveSettingsOnChange();
    // Writes the settings, as the last save of the run, when a change waits to be written.
    void SavePendingSettings();
    void GetAppSupportFolder();
    void GetRecentCalls();
    // Asks the windows that have a say whether the quit may go on; true when one cancels.
    bool QuitCancelled();
    // Closes every open window once, after the event loop has ended.
    void CloseWindows();
    // The application's step of each enabling pass: File > Location while the preferences
    // window is closed, and the Phone Book toolbar's card button after the Option key.
    void EnableMenuItems();

    Menu& m_bar;
    Platform m_platform;
    SingleInstance m_instance;
    std::unique_ptr<DBusService> m_bus;
    qint32 m_locMenuCount = 0;
    // What Close may write back: only what this run loaded or made, so a start that ends
    // early never replaces the user's files with empty ones.
    bool m_settingsLoaded = false;
    bool m_recentCallsLoaded = false;
    // From the beginning of Open until it has made what requests need.
    bool m_startingUp = false;
    // This run was started with a link to carry out.
    bool m_launchedWithLink = false;
    QList<std::function<void()>> m_waitingRequests;
    QTimer m_settingsSave;
    bool m_quitting = false;
    // This run carries out its launch's link on its own, and ends then.
    bool m_linkRunsAlone = false;
    // The quit under way is one that the user asked for (Quit), not a signal or a refusal.
    bool m_quitAsked = false;
    // The windows are being asked; a second quit meanwhile does not ask again.
    bool m_askingWindows = false;
};

// The application object of the run; raises a NIL object error when there is none.
MainApp& App();
