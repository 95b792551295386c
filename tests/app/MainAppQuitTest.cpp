/*
 * Checks what a quit saves, closes and reports, by driving a MainApp through the StartupTest
 * fixture. Some tests call Open and Close by hand and change the loaded state in between. The
 * others call Run and post the quit from the "CheckPlugin" hook, so that it arrives once the event
 * loop is turning. Settings, globals and files are shared state, so each case of a table starts
 * with TearDown and SetUp. What was saved is then read back through a new PreferencesDomain and
 * RecentCallsFile::Read.
 */
#include "app/StartupFixture.h"

#include "dialing/ProgramFolder.h"
#include "platform/files/AdvisoryLock.h"
#include "platform/files/FileLocations.h"
#include "shell/ErrorException.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/StandardErrorCapture.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <fcntl.h>

namespace {

class MainAppQuit : public StartupTest {
protected:
    // A full start on stored settings of two locations and two recent calls.
    MainApp& StartedApp()
    {
        // Settings and calls have to be stored before Open, which loads them, and the program
        // folder has to exist before the list is written into it.
        StoreSettings({"Home", "Office"}, 0);
        ProgramFolder::Make();
        RecentCallsFile::Write(RecentCallsFile::Path(), StoredCalls);
        MainApp& mainApp = MakeApp();
        mainApp.Open();
        return mainApp;
    }

    static QStringList StoredLocationNames()
    {
        // A missing "Locations" value gives an empty list here and no error; the comparison with
        // the expected names is what catches it.
        QStringList names;
        for (const QVariant& location : PreferencesDomain().Get("Locations").toList())
            names << location.value<OrderedDict>().Value("LocationName").toString();
        return names;
    }

    // Tests expect this call to stay behind newer ones: after one more call the list holds the new
    // one first, then this.
    const QList<RecentCallEntry> StoredCalls{{1, "Ann Lee", "mobile", "0170 1", "A-1"}};
};

// Stands in for the Phone Book window as far as a quit concerns it: closing, it clears
// the reopen flag unless the quit came from the File menu.
class PhoneBookStandIn : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!AppGlobals::calledByQuit)
            Preferences::mainWDOpen = false;
        // The base handler leaves the event accepted, so the window really closes and isVisible()
        // turns false.
        QWidget::closeEvent(event);
    }
};

} // namespace

TEST_F(MainAppQuit, PhoneBookWindowOpenAtTheQuitReopensOnlyAfterFileQuit)
{
    struct Case {
        const char* road;
        std::function<void()> quit;
        bool reopens;
    };
    // The second road only creates the timer; Run's event loop has to fire it, after its 500 ms
    // and well within the five seconds allowed below.
    const Case cases[] = {
        {"File > Quit", [this] { bar->Dispatch("FileQuit"); }, true},
        {"status menu's Quit", [] { App().qTimer = std::make_unique<QuitTimer>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // The framework has already called SetUp once before the body. Tearing down first keeps
        // the calls paired, with one SetUp left for the framework's own TearDown at the end.
        TearDown();
        SetUp();
        PhoneBookStandIn window;
        services.during["ShowPhoneBookWindow"] = [&] { window.show(); };
        QObject context;
        services.during["CheckPlugin"] = [&] { QTimer::singleShot(0, &context, c.quit); };
        // Ends a run that never quits with code 7, so the check of Run() fails instead of hanging.
        // The timer is bound to context, which dies with the case, so it cannot end the run of a
        // later one.
        QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(7); });
        MainApp& mainApp = MakeApp();

        EXPECT_EQ(mainApp.Run(), 0);

        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(services.calls.contains("ShowPhoneBookWindow")) << "a first run shows it";
        EXPECT_EQ(PreferencesDomain().Get("PBVisible").toBool(), c.reopens);
    }
}

// A quit while another process holds the settings lock past the last save's wait: the
// changes that could not be saved are named on standard error and the run ends. A quit the
// user chose also tells them in an alert in words true of a quit; a signal shows none, so
// nothing holds up a logout.
TEST_F(MainAppQuit, ALastSaveThatCannotWriteIsToldTrulyAndOnlyAQuitTheUserChoseShowsAnAlert)
{
    struct Case {
        const char* road;
        std::function<void()> quit;
        bool alert;
    };
    const Case cases[] = {
        {"File > Quit", [this] { bar->Dispatch("FileQuit"); }, true},
        {"SIGTERM", [] { App().QuitOnSignal(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        TearDown();
        SetUp();
        StoreSettings({"Home"}, 0);
        // Only built here. The lock is taken from the posted timer below, after the start has been
        // through its steps, so that it stands in the way of the quit's save and not of the start.
        AdvisoryLock otherCopy(AT_FDCWD, PreferencesDomain::FilePath() + ".lock");
        QObject context;
        services.during["CheckPlugin"] = [&] {
            QTimer::singleShot(0, &context, [&] {
                // A failed ASSERT leaves only this lambda: the quit is then not reached, and the
                // five-second timer ends the run with 7.
                ASSERT_EQ(otherCopy.TryLock(), AdvisoryLock::Outcome::Taken);
                // This is the change that cannot be saved; the messages name it by its settings
                // key, PBWindowLeft.
                Preferences::mainLeft = 321;
                c.quit();
            });
        };
        QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(7); });
        MainApp& mainApp = MakeApp();
        StandardErrorCapture errors;

        EXPECT_EQ(mainApp.Run(), 0);

        const QString said = errors.Text();
        // Other unsaved keys may stand before or after PBWindowLeft, but all on one line that ends
        // with a full stop.
        EXPECT_TRUE(said.contains(QRegularExpression(
            "Telvanta: these changes to the settings were not saved: [^\n]*PBWindowLeft[^\n]*\\.\n")))
            << said.toStdString();
        QStringList told;
        for (const Alerts::Request& request : alerts->requests) {
            if (request.error == "Your settings could not be saved.")
                told << request.explanation;
        }
        // Has to be an ASSERT: told[0] is read below and would be out of range on an empty list.
        ASSERT_EQ(told.size(), c.alert ? 1 : 0) << told.join('\n').toStdString();
        if (c.alert) {
            EXPECT_TRUE(told[0].contains("these changes are lost as Telvanta quits: ")) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains("PBWindowLeft")) << told[0].toStdString();
            EXPECT_FALSE(told[0].contains("next change")) << told[0].toStdString();
        }
    }
}

TEST_F(MainAppQuit, FileMenuAndStatusMenuQuitAndCloseSavesBoth)
{
    struct Case {
        const char* road;
        std::function<void(Menu&)> quit;
        bool calledByQuit;
    };
    const Case cases[] = {
        {"File > Quit", [](Menu& menu) { menu.Dispatch("FileQuit"); }, true},
        {"status menu's Quit",
         [](Menu&) {
             // Stands in the place where the running program keeps its timer. Action() is called
             // by hand because no event loop runs here to fire it.
             App().qTimer = std::make_unique<QuitTimer>();
             QuitTimer& timer = *App().qTimer;
             EXPECT_EQ(timer.interval(), 500);
             EXPECT_EQ(timer.GetMode(), ModeTimer::Mode::Once);
             timer.Action();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        TearDown();
        SetUp();
        MainApp& mainApp = StartedApp();
        Preferences::Locations.first()->LocationName = "Home renamed";
        Globals::AddRecent(0, "555 77", "main", "555 77", "");

        // Asking to quit saves nothing by itself in this test; without a loop, Close has to be
        // called explicitly afterwards.
        EXPECT_TRUE(AskedToQuit([&] { c.quit(*bar); }));
        mainApp.Close();

        EXPECT_EQ(AppGlobals::calledByQuit, c.calledByQuit);
        EXPECT_EQ(StoredLocationNames(), QStringList({"Home renamed", "Office"}));
        QList<RecentCallEntry> expected{{0, "555 77", "main", "555 77", ""}};
        expected += StoredCalls;
        EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), expected);
    }
}

TEST_F(MainAppQuit, CloseReleasesTheDiallerAndClosesAStatusItemInTheMenuBar)
{
    for (const bool inMenuBar : {true, false}) {
        SCOPED_TRACE(inMenuBar ? "status item shown" : "status menu turned off");
        TearDown();
        SetUp();
        // The status item counts as shown only after Show(). Without this hook it stays out of the
        // menu bar and its close count must remain 0.
        if (inMenuBar)
            services.during["RefreshABmenu"] = [] { AppGlobals::ABMenu->Show(); };
        MainApp& mainApp = StartedApp();
        Globals::mainDialer.reset(new Dialer);
        // A QPointer turns null when its object is deleted, so it shows that the dialler was
        // destroyed and not merely dropped from the global.
        QPointer<Dialer> dialer = Globals::mainDialer.get();

        mainApp.Close();

        EXPECT_TRUE(dialer.isNull());
        EXPECT_EQ(StatusItem()->closeCount, inMenuBar ? 1 : 0);
        EXPECT_FALSE(StatusItem()->InMenuBar());
        EXPECT_TRUE(QFile::exists(PreferencesDomain::FilePath()));
    }
}

TEST_F(MainAppQuit, FatalErrorAtStartWritesBackOnlyWhatWasLoaded)
{
    struct Case {
        const char* failingStep;
        bool settingsWritten;
        bool recentCallsWritten;
    };
    const Case cases[] = {
        {"RegisterABNotificationReceiver", false, false}, // before the settings are loaded
        {"RefreshABmenu", true, true},                    // after both were read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingStep);
        TearDown();
        SetUp();
        StoreSettings({"Home", "Office"}, 0);
        ProgramFolder::Make();
        RecentCallsFile::Write(RecentCallsFile::Path(), StoredCalls);
        services.during[c.failingStep] = [] { throw NilObjectException(); };
        MainApp& mainApp = MakeApp();

        EXPECT_THROW(mainApp.Open(), ErrorException);
        // In the first case the start fails before any location is loaded, and first() must not be
        // called on an empty list.
        if (!Preferences::Locations.isEmpty())
            Preferences::Locations.first()->LocationName = "Home renamed";
        // The call is added in both cases, loaded or not. The file must hold 2 calls if the list
        // had been read, and still 1 if not, so that an unread list never replaces the stored one.
        Globals::RecentNumbers.prepend({0, "555 77", "main", "555 77", ""});
        mainApp.Close();

        EXPECT_EQ(StoredLocationNames(), c.settingsWritten ? QStringList({"Home renamed", "Office"})
                                                           : QStringList({"Home", "Office"}));
        EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()).size(),
                  c.recentCallsWritten ? 2 : 1);
    }
}

TEST_F(MainAppQuit, RefusedStartReleasesNothing)
{
    SingleInstance other(Bundle::BundleIdentifier(), instances.path());
    // The call also claims the place of the running copy, which is what makes the start below
    // refuse.
    ASSERT_FALSE(other.IsAnotherCopyRunning());
    MainApp& mainApp = MakeApp();
    ASSERT_TRUE(AskedToQuit([&] { mainApp.Open(); }));
    // Set only after the refusal, so its survival shows that Close skipped its releasing steps.
    Globals::mainDialer.reset(new Dialer);

    mainApp.Close();

    EXPECT_NE(Globals::mainDialer, nullptr);
    EXPECT_FALSE(QFile::exists(PreferencesDomain::FilePath()));
    EXPECT_FALSE(QFile::exists(RecentCallsFile::Path()));
}

TEST_F(MainAppQuit, ErrorWhileClosingAfterTheLoopIsReportedNotACrash)
{
    services.during["RefreshABmenu"] = [] {
        // Close closes only an item that is in the menu bar, so without Show() the throwing
        // onClose would not be reached.
        AppGlobals::ABMenu->Show();
        static_cast<FakeStatusItem*>(AppGlobals::ABMenu.get())->onClose = [] {
            throw NilObjectException();
        };
    };
    QObject context;
    services.during["CheckPlugin"] = [&] { QTimer::singleShot(0, &context, [] { App().Quit(); }); };
    MainApp& mainApp = MakeApp();
    QString windowMessage;
    // The error window is modal and would block Run; the driver reads its message while it is
    // open.
    ModalDriver driver([&](QWidget* window) {
        if (auto* label = window->findChild<QLabel*>("StaticText1"))
            windowMessage = label->text();
    });

    EXPECT_EQ(mainApp.Run(), 0);

    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(windowMessage, "NIL object assignment");
    QFile log(QDir(FileLocations::Desktop()).filePath("Telvanta error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("Error backtrace:\nError occurred on: App.Close\n"));
}
