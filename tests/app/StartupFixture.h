#pragma once

#include <utility>

#include "app/MainApp.h"
#include "dialing/CallControl.h"
#include "dialing/LogModule.h"
#include "dialing/RecentCalls.h"
#include "dialing/RecentCallsFile.h"
#include "dialing/RecentCallsWatch.h"
#include "platform/system/Bundle.h"
#include "platform/files/FileLocations.h"
#include "platform/files/PreferencesDomain.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Menu.h"
#include "shell/SubsystemServices.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeStatusItem.h"
#include "support/RecordingAlerts.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// Puts the application's module state back to its launch state.
inline void ResetApplicationState()
{
    ResetSettings();
    AppGlobals::calledByQuit = false;
    AppGlobals::prematureQuit = false;
    AppGlobals::isFirstRun = false;
    AppGlobals::updateCheckInProgress = false;
    AppGlobals::ABMenu.reset();
    AppGlobals::SWcheckTimer.reset();
    Globals::mainDialer.reset();
    Globals::RecentNumbers.clear();
    Globals::myIcon() = QPixmap();
    LogModule::LogFile.clear();
    QDir(FileLocations::ApplicationSupport() + "/Velnor").removeRecursively();
    // The watch of the recent calls' file lives as long as the application: an earlier
    // test's start would take the next test's stored calls in before its settings.
    const QObjectList children = QCoreApplication::instance()->children();
    for (QObject* child : children)
        delete dynamic_cast<RecentCallsWatch*>(child);
}

// Runs body as an event of the application's event loop, as the program runs its start-up,
// and tells whether it asked the program to quit (which ends the loop with code 0). A
// body that does not quit costs a short wait for the guard that ends the loop.
inline bool AskedToQuit(const std::function<void()>& body)
{
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        body();
        QTimer::singleShot(100, &context, [] { QCoreApplication::exit(1); });
    });
    return QApplication::exec() == 0;
}

// The later subsystems as the shell sees them: every call is recorded by name, in order,
// and a test can add what a call does.
class RecordingServices {
public:
    RecordingServices() : saved(SubsystemServices::Current())
    {
        SubsystemServices& services = SubsystemServices::Current();
        services.RefreshABmenu = Recorder("RefreshABmenu");
        services.RegisterABNotificationReceiver = Recorder("RegisterABNotificationReceiver");
        services.ShowPhoneBookWindow = Recorder("ShowPhoneBookWindow");
        services.UpdatePhoneBookView = Recorder("UpdatePhoneBookView");
        services.ShowSetupAssistantModal = Recorder("ShowSetupAssistantModal");
        services.CheckPlugin = Recorder("CheckPlugin");
        services.StartEventHandler = Recorder("StartEventHandler");
        services.SetPhoneBookHideOnSuspend = [this](bool hide) {
            Record(QStringLiteral("SetPhoneBookHideOnSuspend %1").arg(hide));
        };
        services.SetPhoneBookTitle = [this](const QString& title) {
            Record(QStringLiteral("SetPhoneBookTitle ") + title);
        };
        services.isMainWDOpen = [this] { return mainWDOpen; };
        services.PrefWDopen = [this] { return prefWDOpen; };
        services.NewVersionCheckCron = [] {
            std::unique_ptr<ModeTimer> timer = SubsystemServices::NoVersionCheckCron();
            timer->setInterval(1);
            return timer;
        };
    }
    ~RecordingServices() { SubsystemServices::Current() = saved; }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    QStringList calls;
    bool mainWDOpen = false;
    bool prefWDOpen = false;
    // Runs inside the call of that name, after it was recorded.
    QHash<QString, std::function<void()>> during;

private:
    std::function<void()> Recorder(const QString& name)
    {
        return [this, name] { Record(name); };
    }
    void Record(const QString& call)
    {
        calls.append(call);
        const QString name = call.section(' ', 0, 0);
        if (during.contains(name))
            during.value(name)();
    }

    SubsystemServices saved;
};

// A private copy of the bundle (Info.plist, the help book's index page and the icon) in
// a folder "Applications", so a test may rewrite it or lay a marker beside it.
class TemporaryBundle {
public:
    TemporaryBundle()
    {
        QDir(root.path()).mkpath("Applications/Telvanta.app/Contents/Resources/help");
        const QString real = TestPaths::AppDir() + "/Contents/";
        for (const char* file : {"Info.plist", "Resources/help/index.html", "Resources/Telvanta.png"})
            QFile::copy(real + file, Path() + "/Contents/" + file);
        Bundle::SetAppPath(Path());
    }
    ~TemporaryBundle() { Bundle::SetAppPath(TestPaths::AppDir()); }
    TemporaryBundle(const TemporaryBundle&) = delete;
    TemporaryBundle& operator=(const TemporaryBundle&) = delete;

    QString Path() const { return root.path() + "/Applications/Telvanta.app"; }
    QString Holder() const { return root.path() + "/Applications"; }
    QString InfoPlist() const { return Path() + "/Contents/Info.plist"; }

private:
    QTemporaryDir root;
};

// A launch of the application object with fakes around it: a private bundle, a private
// single-instance folder, recorded alerts and services, a menu bar of its own and a fake
// status item.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApplicationState();
        services.calls.clear();
        services.during.clear();
        services.mainWDOpen = false;
        services.prefWDOpen = false;
        alerts->requests.clear();
        platform.instanceDirectory = instances.path();
        platform.NewStatusItem = [] { return std::make_unique<FakeStatusItem>(); };
    }
    void TearDown() override
    {
        app.reset();
        ResetApplicationState();
        QApplication::setQuitOnLastWindowClosed(true);
        // A quit asked for after a test's event loop has ended waits, queued, for the next
        // loop, as it would at start-up; here that loop is the next test's.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }

    // A new application object with a new menu bar, as a launch makes them.
    MainApp& MakeApp()
    {
        app.reset();
        bar = std::make_unique<Menu>();
        app = std::make_unique<MainApp>(*bar, platform);
        return *app;
    }

    // Writes stored settings of these location names, with current the current one.
    static void StoreSettings(const QStringList& names, qint32 current)
    {
        {
            const LocationsScope stored(names, current);
            // As an earlier run left them: written whole here, after a write of this
            // process's last run that may still be under way.
            while (Preferences::SaveUnderWay())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const auto running = std::exchange(Preferences::ChangedHandler, nullptr);
            Preferences::Save();
            Preferences::ChangedHandler = running;
        }
        Preferences::Locations.clear();
        Preferences::cl = 0;
    }

    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList LocationMenuTexts() const
    {
        QStringList texts;
        for (const MenuItem* item : bar->ArrayMembers("LocationMenu"))
            texts << item->Text() + (item->Checked() ? " *" : "");
        return texts;
    }

    FakeStatusItem* StatusItem() const { return static_cast<FakeStatusItem*>(AppGlobals::ABMenu.get()); }

    TemporaryBundle bundle;
    QTemporaryDir instances;
    ScopedRecordingAlerts alerts;
    RecordingServices services;
    std::unique_ptr<Menu> bar = std::make_unique<Menu>();
    MainApp::Platform platform;
    std::unique_ptr<MainApp> app;
};
