#include "app/MainApp.h"
#include "app/LinkCheck.h"

#include "app/LocationMenu.h"
#include "app/LocationSwitching.h"
#include "app/LoneLinkRun.h"
#include "app/MyEvents.h"
#include "dialing/AskDialWD.h"
#include "dialing/CallControl.h"
#include "dialing/LocationPort.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/ProgramFolder.h"
#include "dialing/RecentCalls.h"
#include "platform/system/Bundle.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/system/DiskImageMarker.h"
#include "platform/desktop/HelpBook.h"
#include "platform/keys/ModifierKeys.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/windows/ScreenChangeWatch.h"
#include "platform/serial/SystemSerialPorts.h"
#include "platform/numbers/TelURL.h"
#include "platform/windows/WindowList.h"
#include "settings/DialRules.h"
#include "settings/DockIconSwitch.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/DialURL.h"
#include "shell/ExceptionHandler.h"
#include "shell/FocusedMenuTargets.h"
#include "shell/Menu.h"
#include "shell/ProjectResources.h"
#include "shell/QuitQuestion.h"
#include "shell/SubsystemServices.h"
#include "shell/TaskbarPresence.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>
#include <cstdlib>

namespace {

MainApp* theApp = nullptr;

constexpr int VersionCheckPeriod = 60000;
// How long a change of the settings waits for others before they are written: a window
// dragged across the screen is written twice a second, not at every step.
constexpr int SettingsSaveDelay = 500;

const QString LocationMenuName = QStringLiteral("LocationMenu");

// What a later launch without a link hands to the running copy; no link reads like it.
const QString ReopenMessage = QStringLiteral("reopen");

// The maker's home page, opened by the application menu's home-page item.
const QString HomePage = QStringLiteral("https://www.velnorware.com/");

// Gives the Phone Book toolbar's card button this caption and picture, unless it shows
// the caption already (in any letter case).
void SetCardButton(QAction& button, const QString& caption, const QPixmap& picture)
{
    if (button.text().compare(caption, Qt::CaseInsensitive) == 0)
        return;
    button.setText(caption);
    button.setIcon(QIcon(picture));
}

// The Uninstall command's alert for each result of the plug-in's removal.
struct UninstallReport {
    qint32 result;
    qint32 alertType;
    const char* message;
    const char* explanation;
};
constexpr UninstallReport UninstallReports[] = {
    {0, 1, "The Plug-In was successfully removed.",
     "Address Book no longer permits dialing with Telvanta."},
    {1, 2, "An error occurred during the Plug-In deletion.",
     "Please ensure it's not locked and try removing it again."},
    {-1, 1, "The Plug-In is not installed.", "You do not need to remove anything."},
};

} // namespace

MainApp& App() { return Checked::Deref(theApp); }

MainApp::MainApp(Menu& bar) : MainApp(bar, Platform()) {}

MainApp::MainApp(Menu& bar, Platform platform)
    : m_bar(bar)
    , m_platform(std::move(platform))
    , m_instance(Bundle::BundleIdentifier(), m_platform.instanceDirectory)
{
    theApp = this;
    m_settingsSave.setSingleShot(true);
    m_settingsSave.setInterval(SettingsSaveDelay);
    connect(&m_settingsSave, &QTimer::timeout, this, [] { Preferences::Save(); });
    Preferences::NotSavedHandler = Preferences::ShowNotSavedAlert;
    Preferences::DamagedFileHandler = Preferences::ShowDamagedFileReplacedNotice;
    MenuHandlers& handlers = m_bar.ApplicationHandlers();
    handlers.Bind(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    handlers.Bind(QStringLiteral("AppleAboutTelvanta"), [this] { return _AppleAboutTelvanta_Action(); });
    handlers.Bind(QStringLiteral("AppleVelnorHomePage"), [this] { return _AppleVelnorHomePage_Action(); });
    handlers.Bind(QStringLiteral("WindowPhoneBook"), [this] { return _WindowPhoneBook_Action(); });
    handlers.Bind(QStringLiteral("WindowBringAlltofront"), [this] { return _WindowBringAlltofront_Action(); });
    handlers.Bind(QStringLiteral("WindowAddressBook"), [this] { return _WindowAddressBook_Action(); });
    handlers.Bind(QStringLiteral("FileQuit"), [this] { return _FileQuit_Action(); });
    handlers.Bind(QStringLiteral("ToolsTelvantaSetupAssistant"),
                  [this] { return _ToolsTelvantaSetupAssistant_Action(); });
    handlers.Bind(QStringLiteral("ToolsInstallPlugIn"), [this] { return _ToolsInstallPlugIn_Action(); });
    handlers.Bind(QStringLiteral("EditClearRecentCalls"), [this] { return _EditClearRecentCalls_Action(); });
    handlers.Bind(QStringLiteral("WindowCallLog"), [this] { return _WindowCallLog_Action(); });
    handlers.BindArray(LocationMenuName, [this](qint32 index) { return _LocationMenu_Action(index); });
    handlers.Bind(QStringLiteral("ToolsUninstallPlugIn"), [this] { return _ToolsUninstallPlugIn_Action(); });
    handlers.SetEnabler([this](Menu&) { EnableMenuItems(); });
    // Commands reach the focused control and its window before the application.
    m_bar.SetTargetLookup(FocusedMenuTargets::Find);
    // Bring All to Front needs the windows' order from the first window on.
    WindowList::Current();
    // A monitor unplugged while the program runs must not take a window out of reach.
    ScreenChangeWatch::Current();
    connect(&m_instance, &SingleInstance::MessageReceived, this, &MainApp::HandedOver);
    if (Preferences::GetLSUIElement())
        QCoreApplication::instance()->installEventFilter(new TaskbarPresence(this));
}

MainApp::~MainApp()
{
    Preferences::ChangedHandler = nullptr;
    Preferences::NotSavedHandler = nullptr;
    Preferences::DamagedFileHandler = nullptr;
    if (theApp == this)
        theApp = nullptr;
}

int MainApp::Run(const QString& launchLink)
{
    m_launchedWithLink = !launchLink.isEmpty();
    m_linkRunsAlone = !launchLink.isEmpty() && m_instance.RunsAlone();
    QMetaObject::invokeMethod(
        this,
        [this, launchLink] {
            Open();
            if (!launchLink.isEmpty() && !AppGlobals::prematureQuit)
                OpenLink(launchLink);
        },
        Qt::QueuedConnection);
    const int exitCode = QApplication::exec();
    m_quitting = true;
    CloseWindows();
    // Close runs after the event loop, where no event frame reports what its catch-all
    // raises: report it here, as the loop would have.
    try {
        Close();
    } catch (...) {
        ExceptionHandler::HandleUnhandled(std::current_exception());
    }
    // The status item serves objects on the session bus, whose connection cannot let them go
    // once the application is gone: it goes while both are there.
    AppGlobals::ABMenu.reset();
    return exitCode;
}

void MainApp::Open()
{
    ExceptionHandler::Guarded("MainApp.Open", [this] {
        SubsystemServices& services = SubsystemServices::Current();
        m_startingUp = true;

        if (!HelpBook().IsRegistered()) {
            Globals::CautionAlert(QStringLiteral("Help was not successfully registered."),
                                  QStringLiteral("Please verify that your Telvanta copy is not corrupted."));
        }
        if (!Globals::isTiger()) {
            Refuse(QStringLiteral("This application needs MacOS X 10.4 or later."),
                   QStringLiteral("Please upgrade your MacOS X to the latest version."));
            return;
        }
        if (isInDiskImage()) {
            Refuse(QStringLiteral("You started Telvanta from the disk image."),
                   QStringLiteral("Please copy Telvanta to the Applications folder and start it from there."));
            return;
        }
        if (IsAlreadyRunning()) {
            RefuseSecondCopy();
            return;
        }
        ReportMissingLock();
        // The system's serial ports are listed aside from now on, so that the first dial
        // finds them listed and no dial waits for a listing.
        SystemSerialPorts::Kept();
        // The bus name, like the single-instance lock, belongs to the copy that runs on: a
        // launch that carries out its link on its own and ends leaves it to that copy. Its
        // requests wait until the settings are made (WhenStarted).
        if (!m_linkRunsAlone)
            RegisterBusService();

        QApplication::setQuitOnLastWindowClosed(false);
        AppGlobals::ABMenu = m_platform.NewStatusItem();
        Globals::myIcon() = Globals::GetIcon(Bundle::AppPath(), 128);
        // Every window and alert carries the program's icon, for the task switcher.
        QApplication::setWindowIcon(QIcon(Globals::myIcon()));
        AppGlobals::SWcheckTimer = services.NewVersionCheckCron();
        AppGlobals::SWcheckTimer->setInterval(VersionCheckPeriod);
        AppGlobals::SWcheckTimer->SetMode(ModeTimer::Mode::Off);
        Preferences::LastSWUpdateCheck = QDateTime::currentDateTimeUtc();
        services.RegisterABNotificationReceiver();

        Preferences::LocationsChangedHandler = Globals::FollowChangedLocations;
        const PreferencesDomain stored;
        if (stored.Has(QStringLiteral("PrefVersion"))) {
            Preferences::Load();
            FillLocationMenu();
        } else if (stored.State() == PreferencesDomain::Found::Unreadable) {
            // Not damaged, and not a first run: a first run's settings would be written
            // over the user's once the file can be read again.
            Preferences::ShowUnreadableFileNotice(stored.Problem());
            Preferences::RunOnDefaults();
            FillLocationMenu();
        } else {
            if (stored.State() == PreferencesDomain::Found::Damaged)
                Preferences::ShowDamagedFileNotice(stored.Problem());
            Preferences::CreateDefault();
        }
        m_settingsLoaded = true;

        GetAppSupportFolder();
        GetRecentCalls();
        m_recentCallsLoaded = true;

        TakeRequests();

        if (AppGlobals::isFirstRun) {
            services.ShowSetupAssistantModal();
            AppGlobals::isFirstRun = false;
            // A quit while the assistant was open ends the start here. When the user asked
            // for it (and so left the assistant before its end), the defaults of this first
            // run are not written: the next start finds no settings and runs the assistant
            // again.
            if (m_quitting) {
                if (m_quitAsked)
                    m_settingsLoaded = false;
                return;
            }
        }
        SaveSettingsOnChange();
        if (m_linkRunsAlone) {
            // The status menu shows the call and can hang it up; the Phone Book, the hot
            // keys, the update check and the plug-in belong to the copy the user started.
            services.RefreshABmenu();
            new LoneLinkRun([this] { QuitAtOnce(); }, this);
            return;
        }
        services.RefreshABmenu();
        // Without a tray the Phone Book window is the only way in: a start that showed no
        // window could be reached only by starting the program again. A start to carry
        // out a link shows what the link asks for, and the stored choice holds. Whether a
        // panel shows the tray is known only once it answers, a moment after start. A tray that
        // goes later opens nothing: GNOME's is away for as long as the screen stays locked, so no
        // wait tells that from a panel gone for good, and a start from the desktop's menu still
        // shows the running copy's Phone Book.
        if (Preferences::mainWDOpen || (!AppGlobals::ABMenu && !m_launchedWithLink)) {
            services.ShowPhoneBookWindow();
        } else if (!m_launchedWithLink) {
            AppGlobals::ABMenu->WhenAvailabilityKnown([] {
                if (!QuitUnderWay() && !AppGlobals::ABMenu->Available())
                    SubsystemServices::Current().ShowPhoneBookWindow();
            });
        }
        AppGlobals::SWcheckTimer->SetMode(Preferences::CurrentLocation().AutoCheckSWUpdates
                                              ? ModeTimer::Mode::Repeat
                                              : ModeTimer::Mode::Off);
        services.StartEventHandler();
        services.CheckPlugin();
    });
}

void MainApp::Refuse(const QString& error, const QString& explanation)
{
    // Also on standard error, for a start from a terminal or a session log.
    qWarning("%s %s", qUtf8Printable(error), qUtf8Printable(explanation));
    Globals::ErrorAlert(error, explanation);
    AppGlobals::prematureQuit = true;
    AppGlobals::calledByQuit = true;
    QuitAtOnce();
}

void MainApp::ReportMissingLock()
{
    const QString problem = m_instance.LockProblem();
    if (problem.isEmpty())
        return;
    Globals::CautionAlert(
        QStringLiteral("Telvanta cannot tell whether another copy of it is running."),
        QStringLiteral("No single-instance lock could be made (%1). Until that is mended, "
                       "each start of Telvanta runs as a copy of its own, with a Phone Book "
                       "and a status menu of its own, and a link opened later is dialled by a "
                       "copy of its own. Remove or give back to your user what stands at "
                       "these names, then quit Telvanta and start it again.")
            .arg(problem));
}

void MainApp::RefuseSecondCopy()
{
    Refuse(QStringLiteral("It seems a copy of Telvanta is already running."),
           QStringLiteral("Please quit the other copy before launching this one."));
}

void MainApp::FillLocationMenu()
{
    for (qsizetype k = 0; k < Preferences::Locations.size(); ++k) {
        MenuItem* item = k == 0 ? m_bar.ArrayMember(LocationMenuName, 0) : LocationMenu::Install(m_bar);
        if (k > 0)
            ++m_locMenuCount;
        Checked::Deref(item).SetText(Checked::Deref(Preferences::Locations.at(k)).LocationName);
        if (k == Preferences::cl)
            item->SetChecked(true);
    }
}

void MainApp::RebuildLocationMenu()
{
    ExceptionHandler::Guarded("App.RebuildLocationMenu", [this] {
        for (qint32 k = 1; k <= m_locMenuCount; ++k)
            Checked::Deref(m_bar.ArrayMember(LocationMenuName, k)).Close();
        m_locMenuCount = 0;
        MenuItem& first = Checked::Deref(m_bar.ArrayMember(LocationMenuName, 0));
        first.SetChecked(false);
        for (qsizetype k = 0; k < Preferences::Locations.size(); ++k) {
            if (k >= 1) {
                LocationMenu::Install(m_bar);
                ++m_locMenuCount;
            }
            MenuItem& item = Checked::Deref(m_bar.ArrayMember(LocationMenuName, qint32(k)));
            item.SetText(Checked::Deref(Preferences::Locations.at(k)).LocationName);
            if (k == Preferences::cl)
                item.SetChecked(true);
        }
        m_bar.RunEnablingPass();
    });
}

void MainApp::SaveSettingsOnChange()
{
    Preferences::ChangedHandler = [this] {
        // A change while a save waits rides along with it.
        if (!m_settingsSave.isActive())
            m_settingsSave.start();
    };
    // When the display goes away, the platform ends the process from inside the event
    // loop (exit), and neither the windows' closing nor Close runs. What waits to be
    // written (a change of the settings, a recent call that met another copy's lock) is
    // written then, waiting for another copy's lock as a quit does, touching no display
    // (what cannot be written is told on standard error alone), and the process ends at
    // once with the platform's exit status:
    // the destructors of static objects would otherwise run while windows, menus and a
    // call's timers still live, and those touch a display that is gone, with parts of the
    // toolkit already destroyed. A run that ends normally has no application object left
    // by then.
    [[maybe_unused]] static const int onExit = on_exit(
        [](int status, void*) {
            if (!theApp)
                return;
            Preferences::NotSavedHandler = nullptr;
            Preferences::DamagedFileHandler = nullptr;
            Preferences::ChangedHandler = nullptr;
            theApp->SavePendingSettings();
            if (theApp->m_recentCallsLoaded)
                Globals::SaveRecentCallsAtQuit();
            std::_Exit(status);
        },
        nullptr);
}

void MainApp::SavePendingSettings()
{
    if (!m_settingsSave.isActive() && !Preferences::SaveUnderWay())
        return;
    m_settingsSave.stop();
    Preferences::SaveLast();
}

void MainApp::Close()
{
    ExceptionHandler::Guarded("App.Close", [this] {
        Preferences::ChangedHandler = nullptr;
        m_settingsSave.stop();
        if (AppGlobals::prematureQuit)
            return;
        Globals::mainDialer.reset();
        if (AppGlobals::ABMenu && AppGlobals::ABMenu->InMenuBar())
            AppGlobals::ABMenu->Close();
        // No alert may hold up an end the user did not choose here (a termination signal, a
        // lone link run that is done): standard error tells what could not be saved. A quit
        // the user chose is also told in an alert, in words true of a run that ends.
        Preferences::NotSavedHandler = m_quitAsked ? Preferences::ShowNotSavedAtQuitAlert : nullptr;
        Preferences::DamagedFileHandler = nullptr;
        if (m_settingsLoaded)
            Preferences::SaveLast();
        if (m_recentCallsLoaded)
            Globals::SaveRecentCallsAtQuit();
    });
}

bool MainApp::Quit()
{
    if (m_askingWindows || QuitCancelled())
        return false;
    m_quitAsked = true;
    QuitAtOnce();
    return true;
}

void MainApp::QuitAtOnce()
{
    m_quitting = true;
    QCoreApplication::exit(0);
}

void MainApp::QuitOnSignal()
{
    AppGlobals::calledByQuit = true;
    QuitAtOnce();
}

bool MainApp::QuitUnderWay() { return theApp && theApp->m_quitting; }

bool MainApp::QuitCancelled()
{
    const QScopedValueRollback<bool> asking(m_askingWindows, true);
    // The order is taken once; a window that an earlier answer closed is passed over.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : WindowList::Current().Windows())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        auto* question = dynamic_cast<QuitQuestion*>(window.data());
        if (question && window->isVisible() && question->CancelQuit())
            return true;
    }
    return false;
}

void MainApp::CloseWindows()
{
    // Each window is asked to close once. A window that stays visible after its close was
    // accepted would otherwise be asked again and again (QApplication::closeAllWindows
    // starts over until no window is visible), and the run would never end.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible() && window->windowType() != Qt::Desktop)
            window->close();
    }
}

bool MainApp::IsAlreadyRunning()
{
    return ExceptionHandler::Guarded("MainApp.IsAlreadyRunning",
                                     [this] { return m_instance.IsAnotherCopyRunning(); });
}

MainApp::HandOver MainApp::HandOverToRunningCopy(const QString& link)
{
    if (!IsAlreadyRunning())
        return HandOver::NoRunningCopy;
    switch (m_instance.SendMessage(link.isEmpty() ? ReopenMessage : link)) {
    case SingleInstance::Delivery::Taken:
        return HandOver::Delivered;
    case SingleInstance::Delivery::NotTaken:
        return HandOver::Failed;
    case SingleInstance::Delivery::NotOurs:
        // Another user's copy is none of this user's: the link stays here, and this launch
        // runs on its own.
        return HandOver::NoRunningCopy;
    case SingleInstance::Delivery::NoListener:
        // The copy that runs takes nothing handed over: a link is carried out here, by this
        // launch on its own; a reopen cannot reach it.
        return link.isEmpty() ? HandOver::Failed : HandOver::NoRunningCopy;
    }
    return HandOver::Failed;
}

void MainApp::ReportFailedHandOver(const QString& link)
{
    // A launch told to quit while it waited says nothing more.
    if (m_quitting)
        return;
    if (link.isEmpty()) {
        RefuseSecondCopy();
        return;
    }
    const QString error = QStringLiteral("The link could not be handed to Telvanta.");
    const QString explanation = QStringLiteral(
        "Telvanta is running, but it did not take the link. The link may be too long.");
    // Also on standard error, for the program that passed the link.
    qWarning("%s %s", qUtf8Printable(error), qUtf8Printable(explanation));
    Globals::ErrorAlert(error, explanation);
}

bool MainApp::isInDiskImage()
{
    return ExceptionHandler::Guarded("MainApp.isInDiskImage",
                                     [] { return DiskImageMarker::LiesBeside(Bundle::AppPath()); });
}

void MainApp::GetAppSupportFolder()
{
    ExceptionHandler::Guarded("MainApp.GetAppSupportFolder", [] { ProgramFolder::Make(); });
}

void MainApp::GetRecentCalls()
{
    ExceptionHandler::Guarded("App.GetRecentCalls", [] { Globals::ReadRecentCalls(); });
}

void MainApp::RegisterBusService()
{
    m_bus = std::make_unique<DBusService>(static_cast<DBusService::Handler&>(*this),
                                          m_platform.busName);
    if (!m_bus->Register())
        m_bus.reset();
}

void MainApp::HandleAppleEvent(const AppleEvent& event, Answer answer)
{
    WhenStarted([this, event, answer = std::move(answer)] { answer(Event_HandleAppleEvent(event)); });
}

void MainApp::ServicePerform(const QString& text, const QString& message, Answer answer)
{
    WhenStarted([text, message, answer = std::move(answer)] {
        // Services requests are answered once start-up has made MyEvents listen.
        MyEvents* events = Globals::EventHandler.get();
        answer(events && events->IsListening() && events->Event_ServicePerform(text, message));
    });
}

void MainApp::WhenStarted(std::function<void()> request)
{
    if (m_startingUp)
        m_waitingRequests.append(std::move(request));
    else
        request();
}

void MainApp::TakeRequests()
{
    m_startingUp = false;
    for (std::function<void()>& request : m_waitingRequests)
        QMetaObject::invokeMethod(this, std::move(request), Qt::QueuedConnection);
    m_waitingRequests.clear();
    m_instance.TakeMessages();
}

void MainApp::HandedOver(const QString& message)
{
    if (message == ReopenMessage)
        Reopen();
    else
        OpenLink(message);
}

void MainApp::Reopen()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        _WindowPhoneBook_Action();
        return;
    }
    modal->raise();
    modal->activateWindow();
}

void MainApp::OpenLink(const QString& url)
{
    const QString code = QLatin1StringView(AppleEvent::URLClass);
    const AppleEvent event(code, code, {{QLatin1StringView(AppleEvent::DirectParameter), url}});
    WhenStarted([this, event] { Event_HandleAppleEvent(event); });
}

bool MainApp::Event_HandleAppleEvent(const AppleEvent& event)
{
    return ExceptionHandler::Guarded("App.HandleAppleEvent", [&] {
        const AppleEventRequest request = AppleEventRequest::Read(event);
        switch (request.kind) {
        case AppleEventRequest::Kind::Dial:
            return DialRequest(request.dial);
        case AppleEventRequest::Kind::HangUp:
            return HangUpRequest();
        case AppleEventRequest::Kind::OpenURL:
            return HandleURL(request.url);
        case AppleEventRequest::Kind::NotHandled:
            break;
        }
        return false;
    });
}

bool MainApp::DialRequest(const AppleEventRequest::DialParameters& dial)
{
    if (Globals::ModemBusy())
        return false;
    // The name alone labels the call; the recent call keeps the number as it was sent.
    if (!Globals::DialNumber(dial.name, Globals::DialStringOf(dial.number, dial.noDialRules))) {
        Globals::ModemErrorLater(this);
        return false;
    }
    Globals::AddRecent(dial.type, dial.name, dial.location, dial.number, dial.abid);
    return true;
}

bool MainApp::HangUpRequest()
{
    // The call the window shows as running is ended, also while its modem is being set up.
    if (!CallSession::Current().HangUpPossible())
        return false;
    Globals::HangUpPhone();
    return true;
}

bool MainApp::HandleURL(const QString& url)
{
    // A link with nothing to dial is refused whatever its action: there is nothing to
    // confirm either.
    if (!LinkCheck::RefusalOf(url).isEmpty())
        return false;
    const std::optional<DialURLRequest> request = DialURL::Read(url);
    if (!request)
        return DialTelLink(url);
    if (request->action == DialURLRequest::Action::Ask) {
        // The window lives until the user closes it; nothing here keeps it.
        new AskDialWD(request->name, request->phone, request->noDialRules);
        return true;
    }
    if (Globals::ModemBusy())
        return false;
    if (Globals::DialNumber(request->name, Globals::DialStringOf(request->phone, request->noDialRules)))
        return true;
    Globals::ModemErrorLater(this);
    return false;
}

bool MainApp::DialTelLink(const QString& url)
{
    const std::optional<TelLink> link = TelURL::Read(url);
    if (!link)
        return false;
    // The request the address book's plug-in makes: the number names the call, and the
    // call becomes a recent call.
    AppleEventRequest::DialParameters dial;
    dial.number = link->DialText();
    dial.name = dial.number;
    dial.location = QStringLiteral("main");
    return DialRequest(dial);
}

bool MainApp::_EditPreferences_Action()
{
    return ExceptionHandler::Guarded("MainApp.EditPreferences", [] {
        SubsystemServices::Current().ShowPreferencesWindow();
        return false;
    });
}

bool MainApp::_AppleAboutTelvanta_Action()
{
    return ExceptionHandler::Guarded("MainApp.AppleAboutTelvanta", [] {
        SubsystemServices::Current().ShowAboutWindow(true);
        return false;
    });
}

bool MainApp::_AppleVelnorHomePage_Action()
{
    return ExceptionHandler::Guarded("MainApp.AppleVelnorHomePage", [] {
        DesktopServices::Current().OpenURL(HomePage, QStringLiteral("the Velnor home page"));
        return false;
    });
}

bool MainApp::_WindowPhoneBook_Action()
{
    return ExceptionHandler::Guarded("MainApp.WindowPhoneBook", [] {
        SubsystemServices::Current().ShowPhoneBookWindow();
        return false;
    });
}

bool MainApp::_WindowBringAlltofront_Action()
{
    return ExceptionHandler::Guarded("MainApp.WindowBringAlltofront", [] {
        // The order is taken once: looked up again after each selection, the window just
        // selected would be the frontmost and others would never come forward.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : WindowList::Current().Windows())
            windows.append(window);
        const qsizetype n = windows.size();
        if (n < 2)
            return false;
        for (qsizetype i = n - 1; i >= 0; --i) {
            // A window that a previous selection closed is left out.
            if (windows.at(i))
                Globals::SelectWindow(windows.at(i));
        }
        return false;
    });
}

bool MainApp::_WindowAddressBook_Action()
{
    return ExceptionHandler::Guarded("MainApp.WindowAddressBook", [] {
        SubsystemServices::Current().LaunchAB();
        return false;
    });
}

bool MainApp::_FileQuit_Action()
{
    return ExceptionHandler::Guarded("MainApp.FileQuit", [this] {
        // The flag is set only for a quit that goes on: the windows close after the
        // event loop, so they still see it, and a quit that a window cancelled leaves the
        // next quit as it would have been.
        if (Quit())
            AppGlobals::calledByQuit = true;
        return false;
    });
}

bool MainApp::_ToolsTelvantaSetupAssistant_Action()
{
    return ExceptionHandler::Guarded("MainApp.ToolsTelvantaSetupAssistant", [] {
        SubsystemServices::Current().ShowSetupAssistant();
        return false;
    });
}

bool MainApp::_ToolsInstallPlugIn_Action()
{
    return ExceptionHandler::Guarded("MainApp.ToolsInstallPlugIn", [] {
        SubsystemServices::Current().ShowInstallPluginWindowModal();
        return false;
    });
}

bool MainApp::_EditClearRecentCalls_Action()
{
    return ExceptionHandler::Guarded("MainApp.EditClearRecentCalls", [] {
        Globals::ClearRecentCalls();
        return false;
    });
}

bool MainApp::_WindowCallLog_Action()
{
    return ExceptionHandler::Guarded("MainApp.WindowCallLog", [] {
        SubsystemServices::Current().ShowLogWindow();
        return false;
    });
}

bool MainApp::_ToolsUninstallPlugIn_Action()
{
    return ExceptionHandler::Guarded("MainApp.ToolsUninstallPlugIn", [] {
        const qint32 result = SubsystemServices::Current().UninstallPlugin();
        for (const UninstallReport& report : UninstallReports) {
            if (report.result == result) {
                Globals::ShowStandardConfirm(report.alertType, QString::fromUtf8(report.message),
                                             QString::fromUtf8(report.explanation), QStringLiteral("OK"),
                                             QString(), QString(), false, 1, 2, false, true);
            }
        }
        return false;
    });
}

bool MainApp::_LocationMenu_Action(qint32 index)
{
    return ExceptionHandler::Guarded("MainApp.LocationMenu", [this, index] {
        Globals::ActivateLocation(index);
        RebuildLocationMenu();
        return false;
    });
}

void MainApp::EnableMenuItems()
{
    ExceptionHandler::Guarded("App.EnableMenuItems", [this] {
        SubsystemServices& services = SubsystemServices::Current();
        // While the card button reads "Edit Card", its action opens the card for editing.
        const bool optionDown = ModifierKeys::Current().OptionKeyDown();
        QAction* cardButton = services.isMainWDOpen() ? services.showCardItem() : nullptr;
        if (cardButton && optionDown)
            SetCardButton(*cardButton, QStringLiteral("Edit Card"), ProjectResources::EditCardPic());
        else if (cardButton)
            SetCardButton(*cardButton, QStringLiteral("Show Card"), ProjectResources::ShowCardPic());
        if (!services.PrefWDopen())
            Checked::Deref(m_bar.Find(QStringLiteral("FileLocation"))).SetEnabled(true);
    });
}
