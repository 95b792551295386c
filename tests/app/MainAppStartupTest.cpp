/*
 * Runs the start of MainApp on prepared settings, files, locks and bundles, and checks which steps
 * it takes, which alerts it shows and what it leaves in the globals and on disk. The fixture's
 * services record each step by name in order and can run a hook during it, and alerts are
 * recorded. Stored data has to be in place before Open reads it. HandOverToRunningCopy comes
 * before Open where both are used: a launch first looks for a copy to pass its link to and starts
 * by itself only if there is none. Cases in a loop share globals and reset them before they store
 * anything.
 */
#include "app/StartupFixture.h"

#include "ProgramRun.h"
#include "dialing/LocationPort.h"
#include "dialing/ProgramFolder.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/serial/SerialPortCatalog.h"
#include "platform/requests/SingleInstance.h"
#include "support/FixedSystemInfo.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace {

const QList<RecentCallEntry> StoredCalls{{1, "Ann Lee", "mobile", "0170 1", "A-1"},
                                         {0, "555 12", "main", "555 12", ""}};

// A failed ASSERT in this helper, as in the two below, returns from the helper alone; the test is
// marked as failed but goes on.
void StoreRecentCalls(const QList<RecentCallEntry>& calls)
{
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    ASSERT_TRUE(RecentCallsFile::Write(RecentCallsFile::Path(), calls));
}

// Changes one value of a stored location, as an earlier run could have left it.
void SetStoredLocationValue(int index, const QString& key, const QVariant& value)
{
    // QVariant hands out copies, so the changed dictionary has to go back into the list, and the
    // list back into the domain, before the change counts.
    PreferencesDomain domain;
    QVariantList locations = domain.Get("Locations").toList();
    // The location must already have been stored with StoreSettings; with none stored the size is
    // 0 and even index 0 is refused here.
    ASSERT_LT(index, locations.size());
    OrderedDict dict = locations[index].value<OrderedDict>();
    dict.Insert(key, value);
    locations[index] = QVariant::fromValue(dict);
    domain.Set("Locations", locations);
    ASSERT_TRUE(domain.Synchronize());
}

void SetStoredValue(const QString& key, const QVariant& value)
{
    PreferencesDomain domain;
    domain.Set(key, value);
    // Written out before the application is made, so that the start under test loads this value.
    ASSERT_TRUE(domain.Synchronize());
}

} // namespace

TEST_F(StartupTest, FirstRunMakesDefaultsRunsTheAssistantAndClearsTheFirstRunMark)
{
    // Both variables start with the opposite of what is expected, so the checks also fail if the
    // assistant's hook never runs. They are filled inside the hook because Open changes both
    // states again once the assistant is done.
    bool firstRunDuringAssistant = false;
    ModeTimer::Mode timerDuringAssistant = ModeTimer::Mode::Repeat;
    services.during["ShowSetupAssistantModal"] = [&] {
        firstRunDuringAssistant = AppGlobals::isFirstRun;
        timerDuringAssistant = AppGlobals::SWcheckTimer->GetMode();
    };
    MainApp& mainApp = MakeApp();

    EXPECT_FALSE(AskedToQuit([&] { mainApp.Open(); }));

    EXPECT_TRUE(alerts->requests.isEmpty());
    // The whole list is compared, so a step that is missing, added or out of order fails the test.
    EXPECT_EQ(services.calls, QStringList({"RegisterABNotificationReceiver", "ShowSetupAssistantModal",
                                           "RefreshABmenu", "ShowPhoneBookWindow", "StartEventHandler",
                                           "CheckPlugin"}));
    EXPECT_TRUE(firstRunDuringAssistant);
    EXPECT_EQ(timerDuringAssistant, ModeTimer::Mode::Off) << "no update check while the assistant runs";
    EXPECT_FALSE(AppGlobals::isFirstRun);

    ASSERT_EQ(Preferences::Locations.size(), 1);
    EXPECT_EQ(Preferences::Locations.first()->LocationName, "Default");
    EXPECT_EQ(Preferences::cl, 0);
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0.0);
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Default"})) << "left as the menu bar made it";
    // This is the highest index in the menu, not the number of items: one location gives 0, three
    // give 2.
    EXPECT_EQ(mainApp.LocMenuCount(), 0);
    EXPECT_FALSE(QFile::exists(PreferencesDomain::FilePath())) << "written only by the quit";

    ASSERT_NE(StatusItem(), nullptr);
    EXPECT_FALSE(StatusItem()->InMenuBar()) << "placed by the status menu, not by start-up";
    EXPECT_EQ(Globals::myIcon().size(), QSize(128, 128));
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "every window and alert carries the icon";
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(AppGlobals::SWcheckTimer->interval(), 60000);
    // Off while the assistant ran, the timer repeats once the start is through, with the interval
    // of 60000 ms checked above.
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
    EXPECT_TRUE(QFileInfo(ProgramFolder::Path()).isDir());
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
}

TEST_F(StartupTest, StoredSettingsAreLoadedAndTheCurrentLocationChecked)
{
    StoreSettings({"Home", "Office", "Travel"}, 1);
    // Only the current location, index 1, has the update check turned off. The timer ending up Off
    // therefore shows that the start asks the current location and not the first one.
    SetStoredLocationValue(1, "AutoCheckSWUpdates", false);
    SetStoredValue("PBVisible", false);
    // The half shows that the stored date keeps its fraction when it is loaded.
    SetStoredValue("LastUpdateCheckDate", 1000000.5);
    StoreRecentCalls(StoredCalls);
    MainApp& mainApp = MakeApp();

    EXPECT_FALSE(AskedToQuit([&] { mainApp.Open(); }));

    EXPECT_TRUE(alerts->requests.isEmpty());
    EXPECT_EQ(services.calls, QStringList({"RegisterABNotificationReceiver", "RefreshABmenu",
                                           "StartEventHandler", "CheckPlugin"}))
        << "no assistant, and the Phone Book window was closed at the last quit";
    EXPECT_EQ(Preferences::cl, 1);
    // The asterisk marks the checked item, which must be the one at Preferences::cl.
    EXPECT_EQ(LocationMenuTexts(), QStringList({"Home", "Office *", "Travel"}));
    EXPECT_EQ(mainApp.LocMenuCount(), 2);
    // The menu action is given an item's index and makes that the current location, so the indexes
    // must run in step with the list of locations.
    QList<qint32> indexes;
    for (const MenuItem* item : bar->ArrayMembers("LocationMenu"))
        indexes << item->Index();
    EXPECT_EQ(indexes, QList<qint32>({0, 1, 2}));
    EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Off);
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 1000000.5);
    EXPECT_EQ(Globals::RecentNumbers, StoredCalls);
}

// Without a tray (a desktop with neither a system tray nor a panel that shows status
// items) the Phone Book window is the one way into the program, whatever the last quit
// stored. A start that carries out a link shows what the link asks for instead.
TEST_F(StartupTest, WithoutATrayAStartOpensThePhoneBookWindowUnlessItCarriesOutALink)
{
    // What the link asks for plays no part here.
    const QString link = "telvanta://com.velnorware.telvanta?action=none&phone=555";
    struct Case {
        const char* what;
        bool tray;
        bool storedOpen;
        QString link;
        bool shown;
    };
    // The window is shown if it was open at the last quit, or if there is neither a tray nor a
    // link. The third case has no tray but a link and a closed window, so nothing is shown; in the
    // fourth the stored state alone is enough.
    const Case cases[] = {
        {"no tray, the window closed at the last quit", false, false, {}, true},
        {"no tray, the window open at the last quit", false, true, {}, true},
        {"no tray, a start with a link", false, false, link, false},
        {"no tray, a start with a link, the window open at the last quit", false, true, link, true},
        {"a tray, the window closed at the last quit", true, false, {}, false},
        {"a tray, the window open at the last quit", true, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StoreSettings({"Home"}, 0);
        SetStoredValue("PBVisible", c.storedOpen);
        // Has to be set before MakeApp and Run, as the start gets its status item from this
        // factory.
        platform.NewStatusItem = [tray = c.tray] {
            auto item = std::make_unique<FakeStatusItem>();
            item->available = tray;
            return item;
        };
        QObject context;
        // CheckPlugin is the last step of a start, so posting the exit from here lets the start
        // finish and the loop begin first. The exit does not go through the program's own quit.
        services.during["CheckPlugin"] = [&] {
            QTimer::singleShot(0, &context, [] { QCoreApplication::exit(0); });
        };
        QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(7); });

        MakeApp().Run(c.link);

        // Without this check the cases that expect no window would also pass if the start had
        // stopped early; the five-second timer ends such a run without failing it.
        ASSERT_TRUE(services.calls.contains("CheckPlugin")) << "the start ran to its end";
        EXPECT_EQ(services.calls.contains("ShowPhoneBookWindow"), c.shown);
    }
}

TEST_F(StartupTest, ModemPortOfTheCurrentLocationIsFoundForACall)
{
    // Gives the catalog exactly two ports, whatever the machine has, so that row numbers lead to
    // known results.
    qputenv("TELVANTA_SERIAL_PORTS", "/tmp/telvanta-test-port-a:/tmp/telvanta-test-port-b");
    struct Case {
        qint32 modemPort;
        QString modemPortName;
        std::optional<SerialPortCatalog::Port> expected;
    };
    const SerialPortCatalog::Port portA {"/tmp/telvanta-test-port-a", "/tmp/telvanta-test-port-a"};
    // Ports begin at row 2 of the pop-up: row 3 is index 3 - 2 = 1, the second port, and row 502
    // is index 500, which does not exist. A stored name overrules the row: row 3 with the first
    // port's name gives the first port. A name that is not found gives no port, even though row 2
    // by itself would have given the first.
    const Case cases[] = {
        {0, {}, std::nullopt},                 // tones through the speaker
        {1, {}, std::nullopt},                 // the pop-up's separator row
        {3, {}, SerialPortCatalog::At(1)},     // the system's second port
        {2 + 500, {}, std::nullopt},           // a port the system does not have
        // A port kept by its name is found by it, whatever its row now holds.
        {3, portA.name, portA},
        {2 + 500, portA.name, portA},
        {2, "/dev/telvanta-unplugged", std::nullopt},
    };
    // The expected value comes from the catalog itself. If it were empty, the third case would
    // compare nothing with nothing and prove nothing.
    ASSERT_TRUE(cases[2].expected.has_value()) << "the third case needs two ports";
    for (const Case& c : cases) {
        ResetApplicationState();
        StoreSettings({"Only"}, 0);
        SetStoredLocationValue(0, "ModemSerialPortNumber", c.modemPort);
        SetStoredLocationValue(0, "ModemSerialPortName", c.modemPortName);
        app.reset();
        MainApp& mainApp = MakeApp();

        mainApp.Open();

        EXPECT_EQ(Globals::LocationPort(Preferences::CurrentLocation()), c.expected)
            << "modemPort " << c.modemPort << ", name " << c.modemPortName.toStdString();
    }
    // The environment belongs to the whole process, so tests that run later would otherwise see
    // these two ports.
    qunsetenv("TELVANTA_SERIAL_PORTS");
}

TEST_F(StartupTest, MissingHelpBookWarnsAndTheStartGoesOn)
{
    QFile::remove(bundle.Path() + "/Contents/Resources/help/index.html");
    MainApp& mainApp = MakeApp();

    EXPECT_FALSE(AskedToQuit([&] { mainApp.Open(); }));

    ASSERT_EQ(alerts->requests.size(), 1);
    // The request is compared as a whole, so fields not set here must also have their default
    // values in the alert.
    Alerts::Request expected;
    expected.alertType = 2;
    expected.error = "Help was not successfully registered.";
    expected.explanation = "Please verify that your Telvanta copy is not corrupted.";
    expected.defaultText = {Alerts::ButtonText::Custom, "OK"};
    expected.helpButton = false;
    expected.defaultButton = 1;
    expected.cancelButton = 2;
    expected.position = 0;
    expected.movable = true;
    EXPECT_EQ(alerts->requests.first(), expected);
    EXPECT_NE(StatusItem(), nullptr);
    EXPECT_TRUE(services.calls.contains("CheckPlugin"));
}

TEST_F(StartupTest, EachRefusalShowsItsAlertQuitsAndLeavesTheStoredFilesAlone)
{
    struct Case {
        const char* name;
        bool oldSystem;
        bool inDiskImage;
        bool otherCopy;
        QString error;
        QString explanation;
    };
    // The last case meets all three conditions and gets the system's alert alone, so that check
    // comes before the other two and ends the start.
    const Case cases[] = {
        {"old system", true, false, false, "This application needs MacOS X 10.4 or later.",
         "Please upgrade your MacOS X to the latest version."},
        {"disk image", false, true, false, "You started Telvanta from the disk image.",
         "Please copy Telvanta to the Applications folder and start it from there."},
        {"another copy", false, false, true, "It seems a copy of Telvanta is already running.",
         "Please quit the other copy before launching this one."},
        {"all three at once", true, true, true, "This application needs MacOS X 10.4 or later.",
         "Please upgrade your MacOS X to the latest version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StoreSettings({"Home", "Office"}, 1);
        StoreRecentCalls(StoredCalls);
        // Taken before the start and compared byte for byte afterwards, so even a rewrite with
        // equal values but another layout would be noticed.
        const QByteArray storedSettings = FileBytes(PreferencesDomain::FilePath());
        const QByteArray storedCalls = FileBytes(RecentCallsFile::Path());
        // Kept outside the if so that the replaced system information lasts through the start and
        // ends with the case.
        std::optional<ScopedSystemInfo> system;
        if (c.oldSystem)
            system.emplace(QHash<QByteArray, int>{{"sysv", 0x1039}});
        // Opening for writing creates the empty marker, and the temporary object closes it again.
        // It lies beside the bundle, in the folder that holds it.
        if (c.inDiskImage)
            QFile(bundle.Holder() + "/.TelvantaDiskImage").open(QIODevice::WriteOnly);
        SingleInstance other(Bundle::BundleIdentifier(), instances.path());
        // Building the instance claims nothing yet; this call does, and so makes the start find
        // another copy. The other cases leave it uncalled.
        if (c.otherCopy)
            ASSERT_FALSE(other.IsAnotherCopyRunning());
        MainApp& mainApp = MakeApp();

        EXPECT_TRUE(AskedToQuit([&] { mainApp.Open(); }));
        // Close also runs after a refusal. Nothing was loaded, so it must not write the empty
        // lists over the stored files, as the byte comparisons below check.
        mainApp.Close();

        ASSERT_EQ(alerts->requests.size(), 1);
        const Alerts::Request& alert = alerts->requests.first();
        EXPECT_EQ(alert.alertType, 0);
        EXPECT_EQ(alert.error, c.error);
        EXPECT_EQ(alert.explanation, c.explanation);
        EXPECT_EQ(alert.defaultText.kind, Alerts::ButtonText::SystemCaption);
        EXPECT_TRUE(AppGlobals::prematureQuit);
        EXPECT_TRUE(AppGlobals::calledByQuit);
        EXPECT_EQ(AppGlobals::ABMenu, nullptr) << "no status item after a refusal";
        EXPECT_TRUE(services.calls.isEmpty());
        EXPECT_TRUE(Preferences::Locations.isEmpty());
        EXPECT_EQ(FileBytes(PreferencesDomain::FilePath()), storedSettings);
        EXPECT_EQ(FileBytes(RecentCallsFile::Path()), storedCalls);
        // Left in place, the marker could turn the next case into a disk image refusal.
        QFile::remove(bundle.Holder() + "/.TelvantaDiskImage");
    }
}

TEST_F(StartupTest, MarkerInsideTheBundleOrFurtherUpDoesNotRefuse)
{
    // The marker counts only directly beside the bundle. Here it lies one level too deep, inside
    // the bundle, and then one level too high, in the parent of the folder that holds the bundle.
    for (const QString& folder : {bundle.Path(), QFileInfo(bundle.Holder()).path()}) {
        const QString marker = folder + "/.TelvantaDiskImage";
        ASSERT_TRUE(QFile(marker).open(QIODevice::WriteOnly));
        // The loop resets only the globals, the recorded alerts and the application, so the bundle
        // whose paths were computed above stays the same.
        ResetApplicationState();
        alerts->requests.clear();
        app.reset();
        MainApp& mainApp = MakeApp();

        EXPECT_FALSE(AskedToQuit([&] { mainApp.Open(); })) << marker.toStdString();

        EXPECT_TRUE(alerts->requests.isEmpty());
        QFile::remove(marker);
    }
}

TEST_F(StartupTest, ALinkGoesToTheRunningCopyOnly)
{
    const QString link = "telvanta://com.velnorware.telvanta?action=dial&phone=12345";
    {
        // With no other copy there is nobody to take the link. The application is destroyed before
        // the next instance claims the same identifier in the same folder; otherwise that one
        // could find a copy running.
        MainApp& alone = MakeApp();
        EXPECT_EQ(alone.HandOverToRunningCopy(link), MainApp::HandOver::NoRunningCopy);
        app.reset();
    }
    SingleInstance running(Bundle::BundleIdentifier(), instances.path());
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    // The running copy has to accept messages, and the signal has to be connected, before the
    // second copy hands over its link.
    running.TakeMessages();
    QStringList received;
    QObject::connect(&running, &SingleInstance::MessageReceived,
                     [&](const QString& message) { received << message; });
    MainApp& second = MakeApp();

    EXPECT_EQ(second.HandOverToRunningCopy(link), MainApp::HandOver::Delivered);
    // The signal is handled in this process's event loop, which turns only during the wait. The
    // comparison that follows also shows that the link came once and unchanged.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QStringList({link}));
    EXPECT_TRUE(alerts->requests.isEmpty());
}

// Where the single-instance lock can be had at none of its names, every start would run as
// a copy of its own: the start says so in a window, naming what stands in the way, and
// runs on as the only copy.
TEST_F(StartupTest, WhereNoSingleInstanceLockCanBeHadTheStartSaysSoInAWindow)
{
    StoreSettings({"Home"}, 0);
    const QString base = instances.filePath(Bundle::BundleIdentifier().toLower());
    // A folder with the name of a lock file keeps the file from being created there. Blocking all
    // three names leaves the start no lock to take.
    for (const QString& name : {base + ".lock", base + "-2.lock", base + "-3.lock"})
        ASSERT_TRUE(QDir().mkdir(name));
    MainApp& launch = MakeApp();
    EXPECT_EQ(launch.HandOverToRunningCopy({}), MainApp::HandOver::NoRunningCopy);

    EXPECT_FALSE(AskedToQuit([&] { launch.Open(); }));
    // One alert for all three names, not one for each; the loop below looks for every path in its
    // explanation.
    ASSERT_EQ(alerts->requests.size(), 1);
    const Alerts::Request& told = alerts->requests.first();
    EXPECT_EQ(told.error, "Telvanta cannot tell whether another copy of it is running.");
    EXPECT_EQ(told.alertType, 2);
    for (const QString& name : {base + ".lock", base + "-2.lock", base + "-3.lock"})
        EXPECT_TRUE(told.explanation.contains(name)) << told.explanation.toStdString();
    EXPECT_FALSE(AppGlobals::prematureQuit);
    EXPECT_TRUE(services.calls.contains("StartEventHandler")) << "the start went on";

    // A folder at the first name alone is stepped around, and nothing is told.
    TearDown();
    SetUp();
    // Only the folder at base + ".lock" remains, so the second name is free and the start can take
    // its lock there.
    ASSERT_TRUE(QDir().rmdir(base + "-2.lock") && QDir().rmdir(base + "-3.lock"));
    StoreSettings({"Home"}, 0);
    EXPECT_EQ(MakeApp().HandOverToRunningCopy({}), MainApp::HandOver::NoRunningCopy);
    EXPECT_FALSE(AskedToQuit([&] { app->Open(); }));
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(StartupTest, ALaunchThatFindsAnotherUsersCopyRunsOnItsOwn)
{
    // Giving files to another user and running a process as that user needs root, so elsewhere the
    // test is skipped and does not fail.
    if (!OtherUser::Available())
        GTEST_SKIP() << "only root can run a process of another user";
    const QString link = "telvanta://com.velnorware.telvanta?action=dial&phone=12345";
    struct Case {
        const char* where;
        bool theirFolder;
    };
    const Case cases[] = {
        {"their copy holds the lock in the user's folder", false},
        {"the folder is theirs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TearDown();
        SetUp();
        QTemporaryDir parent;
        const QString folder = parent.filePath("runtime");
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        const QString base = folder + "/" + Bundle::BundleIdentifier();
        QLockFile theirLock(base + ".lock");
        // The lock is held first and its file given to the other user afterwards, so it looks like
        // the lock of a running copy that belongs to someone else. The 0 means no waiting.
        ASSERT_TRUE(theirLock.tryLock(0));
        ASSERT_TRUE(OtherUser::Own(base + ".lock"));
        OtherUserCopy theirs(base + ".socket");
        ASSERT_TRUE(theirs.Listening());
        // The folder changes hands last, once the lock and the socket are already in it.
        if (c.theirFolder)
            ASSERT_TRUE(OtherUser::Own(folder));
        platform.instanceDirectory = folder;
        MainApp& launch = MakeApp();

        EXPECT_EQ(launch.HandOverToRunningCopy(link), MainApp::HandOver::NoRunningCopy);
        // The start goes on as the only copy's: no refusal of a second copy.
        EXPECT_FALSE(AskedToQuit([&] { launch.Open(); }));
        EXPECT_TRUE(alerts->requests.isEmpty());
        EXPECT_FALSE(AppGlobals::prematureQuit);
        // An empty transcript shows that neither the link nor a greeting went to a copy of another
        // user.
        EXPECT_EQ(theirs.Transcript().toStdString(), "") << "nothing reached their copy";
    }
}

TEST_F(StartupTest, ALaterLaunchWithoutALinkBringsThePhoneBookWindowToTheFront)
{
    struct Case {
        const char* before;
        bool phoneBookOpen;
        bool modalOpen;
    };
    const Case cases[] = {
        {"the window closed", false, false},
        {"the window open behind another", true, false},
        // The modal window blocks the others, so it is the one brought back.
        {"a modal window open", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TearDown();
        SetUp();
        StoreSettings({"Home"}, 0);
        AddressBook::Install(std::make_unique<AddressBook>(instances.filePath("no contacts.vcf")));
        // The step is still recorded by name, but here it opens the real window, so that
        // activation can be observed.
        services.during["ShowPhoneBookWindow"] = [] { PhoneBookPlainWD::Show(); };
        MainApp& mainApp = MakeApp();
        ASSERT_FALSE(AskedToQuit([&] { mainApp.Open(); }));
        ASSERT_EQ(PhoneBookPlainWD::Instance(), nullptr);
        // The window's pictures come from the built bundle.
        Bundle::SetAppPath(TestPaths::AppDir());
        if (c.phoneBookOpen) {
            PhoneBookPlainWD* phoneBook = PhoneBookPlainWD::Show();
            // Activation is reported by the window system some time after the call, so each change
            // of the active window is waited for before the next step.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == phoneBook; }, 5000));
        }
        QDialog front;
        // Modality has to be set before show() to take effect.
        front.setWindowModality(c.modalOpen ? Qt::ApplicationModal : Qt::NonModal);
        front.show();
        front.activateWindow();
        // The dialog must be in front before the launch. Only then does a later change of the
        // active window show what the launch did.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &front; }, 5000));
        // Drops the steps of this copy's own start, so that a "ShowPhoneBookWindow" found later
        // can only come from the launch.
        services.calls.clear();

        QTemporaryDir laterHome;
        ProgramRun later(laterHome);
        // The launch is a real process with a home of its own, but it shares the folder of the
        // instance lock and socket, and so finds this copy.
        later.SetEnvironment("XDG_RUNTIME_DIR", instances.path());
        later.Start();
        // qWaitFor keeps this process's event loop turning, which the running copy needs to answer
        // the launch. A blocking wait would leave the launch without a reply.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !later.Running(); }, ProgramWaitMs));

        EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
        EXPECT_FALSE(later.Errors().contains("already running"));
        // The reopen is carried out once the launch has confirmed it, which may be read
        // after the launch has ended.
        QTest::qWaitFor([&] { return c.modalOpen || PhoneBookPlainWD::Instance(); }, 5000);
        QWidget* expected = c.modalOpen ? static_cast<QWidget*>(&front) : PhoneBookPlainWD::Instance();
        ASSERT_NE(expected, nullptr) << "the Phone Book window opens";
        EXPECT_TRUE(expected->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == expected; }, 5000));
        // The step is also asked for when the window is already open but behind another, as that
        // brings it forward. Only a modal window keeps it from being called.
        EXPECT_EQ(services.calls.contains("ShowPhoneBookWindow"), !c.modalOpen);
        EXPECT_TRUE(alerts->requests.isEmpty());
        // The window goes before the address book is taken away. In the modal case the pointer is
        // null, and deleting null does nothing. The next case relies on Instance() being null
        // again.
        delete PhoneBookPlainWD::Instance();
        AddressBook::Install(nullptr);
    }
}

TEST_F(StartupTest, TheRunsChangesReachTheDiskWithoutAQuit)
{
    StoreSettings({"Home", "Office"}, 0);
    MainApp& mainApp = MakeApp();
    ASSERT_FALSE(AskedToQuit([&] { mainApp.Open(); }));

    // A call is on its way to the disk as soon as it is made: the session may end right
    // after. The write runs aside; nothing else has to happen for it to land.
    Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
    // If AddRecent had not begun a write, this wait would return at once and the read below would
    // find no call.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()),
              QList<RecentCallEntry>({{1, "Ann Lee", "mobile", "0170 1", "A-1"}}));

    // A setting follows within a moment, with no quit and no Close.
    mainApp._LocationMenu_Action(1);
    // Each poll reads through a new PreferencesDomain, so the value comes from what was stored and
    // not from the running copy's globals.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return PreferencesDomain().Get("CurrentLocation").toInt() == 1; }, 5000));

    mainApp._EditClearRecentCalls_Action();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
    // The file was seen to hold a call above, so an empty list here means that the clearing was
    // written too.
    EXPECT_TRUE(RecentCallsFile::Read(RecentCallsFile::Path()).isEmpty());
}
