/*
 * Sends menu commands by item name through the menu bar and checks what each one sets off. The
 * fixture swaps subsystem services for lambdas that append to one shared call list, so a test can
 * compare that list, the opened addresses and the alert requests with a table row. A single flag
 * makes the recorders throw instead, which lets the same table drive the error test. The later
 * tests set up real state, such as a recent calls file, open windows or a focused field, and look
 * at what the command leaves behind. State shared by the rows of a table is reset at the start of
 * each pass.
 */
#include "app/StartupFixture.h"

#include "app/LargeType.h"
#include "dialing/ProgramFolder.h"
#include "phonebook/LargeTypeWindow.h"
#include "platform/windows/WindowList.h"
#include "shell/ErrorException.h"
#include "support/PhoneBookWindowRecorder.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktopServices.h"
#include "support/StatusMenuRecorder.h"
#include "toolkit/SAEditField.h"

#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <optional>

namespace {

// The application object with its menu bar, the later subsystems recorded: each command
// is chosen by its item name, as the menu bar hands it on.
class MenuCommand : public StartupTest {
protected:
    void SetUp() override
    {
        // Runs before the assignments below, so nothing the base set-up installs can replace the
        // recorders.
        StartupTest::SetUp();
        OnlyLocation();
        SubsystemServices& s = SubsystemServices::Current();
        s.ShowPreferencesWindow = Recorder("ShowPreferencesWindow");
        // The argument becomes part of the recorded line: arg() takes the bool as a number, so
        // true gives "ShowAboutWindow credits=1".
        s.ShowAboutWindow = [this](bool useCredits) {
            Record(QStringLiteral("ShowAboutWindow credits=%1").arg(useCredits));
        };
        s.ShowPhoneBookWindow = Recorder("ShowPhoneBookWindow");
        s.LaunchAB = Recorder("LaunchAB");
        s.ShowSetupAssistant = Recorder("ShowSetupAssistant");
        s.ShowSetupAssistantModal = Recorder("ShowSetupAssistantModal");
        s.ShowInstallPluginWindowModal = Recorder("ShowInstallPluginWindowModal");
        s.ShowLogWindow = Recorder("ShowLogWindow");
        // Reads uninstallResult when called, so a test can change the answer between two
        // dispatches. With failing set, Record throws first and no result is returned.
        s.UninstallPlugin = [this] {
            Record("UninstallPlugin");
            return uninstallResult;
        };
        MakeApp();
    }

    // The name is captured by value because the returned function outlives the argument; failing
    // is looked up through this at each call, not when the recorder is made.
    std::function<void()> Recorder(const QString& name)
    {
        return [this, name] { Record(name); };
    }
    void Record(const QString& call)
    {
        // Checked before the append, so a call that fails leaves no entry in calls.
        if (failing)
            throw NilObjectException();
        calls << call;
    }

    // The history of the error that choosing the item raised, or nullopt when it raised none.
    std::optional<QString> ErrorHistoryOf(const QString& item)
    {
        // Only an ErrorException is turned into a history; an exception of an unrelated type
        // passes through and fails the test.
        try {
            bar->Dispatch(item);
        } catch (ErrorException& error) {
            return error.History();
        }
        return std::nullopt;
    }

    QStringList calls;
    qint32 uninstallResult = -1;
    // Every recorded service raises a NIL object error instead.
    bool failing = false;
    ScopedRecordingDesktopServices desktop;
};

// One row serves two tests: calls and opened are what a successful command leaves, label is what
// the error history must name when it fails.
struct CommandCase {
    const char* item;
    QStringList calls;
    QStringList opened;
    const char* label;
};

// The list is built once and shared by reference, so a test that needs another row has to copy it
// first.
const QList<CommandCase>& Commands()
{
    static const QList<CommandCase> cases = {
        {"EditPreferences", {"ShowPreferencesWindow"}, {}, "MainApp.EditPreferences"},
        {"AppleAboutTelvanta", {"ShowAboutWindow credits=1"}, {}, "MainApp.AppleAboutTelvanta"},
        {"AppleVelnorHomePage", {}, {"https://www.velnorware.com/"}, "MainApp.AppleVelnorHomePage"},
        {"WindowPhoneBook", {"ShowPhoneBookWindow"}, {}, "MainApp.WindowPhoneBook"},
        {"WindowAddressBook", {"LaunchAB"}, {}, "MainApp.WindowAddressBook"},
        {"ToolsTelvantaSetupAssistant", {"ShowSetupAssistant"}, {}, "MainApp.ToolsTelvantaSetupAssistant"},
        {"ToolsInstallPlugIn", {"ShowInstallPluginWindowModal"}, {}, "MainApp.ToolsInstallPlugIn"},
        {"WindowCallLog", {"ShowLogWindow"}, {}, "MainApp.WindowCallLog"},
    };
    return cases;
}

// Desktop services that fail the way a run-time error does.
class FailingDesktopServices : public DesktopServices {
protected:
    bool Launch(const QString&, std::function<void(bool)>) override { throw NilObjectException(); }
};

// Records the windows brought forward, in order.
class RaiseRecorder : public QObject {
public:
    // The windows may be deleted before the recorder or after it: Qt drops an event filter when
    // either side goes.
    explicit RaiseRecorder(const QList<QWidget*>& windows)
    {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }
    QList<QObject*> raised;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window raised twice is listed twice, so a repeated raise shows up in the comparison
        // too.
        if (event->type() == QEvent::ZOrderChange)
            raised << watched;
        // False passes the event on, so watching a window does not change how it behaves.
        return false;
    }
};

// Frontmost first, the order in which the test below builds its own list.
QList<QWidget*> ProgramWindows() { return WindowList::Current().Windows(); }

} // namespace

TEST_F(MenuCommand, EachWindowCommandReachesItsWindowAndNothingElse)
{
    for (const CommandCase& c : Commands()) {
        SCOPED_TRACE(c.item);
        // The fixture lasts for the whole loop, so both lists are emptied or a row would see the
        // entries of the rows before it.
        calls.clear();
        desktop->opened.clear();

        EXPECT_TRUE(bar->Dispatch(c.item));

        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(desktop->opened, c.opened);
        EXPECT_TRUE(alerts->requests.isEmpty());
        EXPECT_FALSE(AppGlobals::calledByQuit);
    }
}

TEST_F(MenuCommand, AnErrorInACommandIsReportedUnderItsLabel)
{
    failing = true;
    // The home page command reaches no recorder, so the failing flag alone would not make it raise
    // an error.
    DesktopServices::Install(std::make_unique<FailingDesktopServices>());
    QList<CommandCase> cases = Commands();
    // Kept out of the shared table because a successful uninstall ends in an alert, and the test
    // above expects none.
    cases.append({"ToolsUninstallPlugIn", {}, {}, "MainApp.ToolsUninstallPlugIn"});
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.item);
        // For EditPreferences this is "Error occurred on: MainApp.EditPreferences" and a line
        // break. A command that raises nothing yields nullopt, which equals no text and fails the
        // row.
        EXPECT_EQ(ErrorHistoryOf(c.item), QStringLiteral("Error occurred on: %1\n").arg(c.label));
    }
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(MenuCommand, UninstallReportsEachResultInItsAlert)
{
    struct Case {
        qint32 result;
        qint16 alertType;
        QString message;
        QString explanation;
    };
    const Case cases[] = {
        {0, 1, "The Plug-In was successfully removed.", "Address Book no longer permits dialing with Telvanta."},
        {1, 2, "An error occurred during the Plug-In deletion.",
         "Please ensure it's not locked and try removing it again."},
        {-1, 1, "The Plug-In is not installed.", "You do not need to remove anything."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        alerts->requests.clear();
        calls.clear();
        uninstallResult = c.result;

        EXPECT_TRUE(bar->Dispatch("ToolsUninstallPlugIn"));

        EXPECT_EQ(calls, QStringList{"UninstallPlugin"});
        Alerts::Request expected;
        expected.alertType = c.alertType;
        expected.error = c.message;
        expected.explanation = c.explanation;
        expected.defaultText = {Alerts::ButtonText::Custom, "OK"};
        expected.defaultButton = 1;
        expected.cancelButton = 2;
        expected.movable = true;
        // Stops the test here if the list is empty, since first() must not be called on an empty
        // list.
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests.first(), expected);
    }
}

TEST_F(MenuCommand, ClearRecentCallsEmptiesTheListAndRefreshesOnlyTheViewsThatShowIt)
{
    enum class Window { Closed, ShowsAGroup, ShowsRecentCalls };
    enum class Item { None, Unavailable, Available };
    struct Case {
        const char* what;
        Window window;
        bool showMenu;
        Item statusItem;
        // 1 only where the window is open on the recent calls; a window showing a group must get
        // no update.
        int recentViewUpdates;
        // 1 needs both an available status item and a location that shows the menu. With showMenu
        // false the item is available, yet 0 builds are expected.
        int submenuBuilds;
    };
    const Case cases[] = {
        {"window shows the recent calls, status menu shown", Window::ShowsRecentCalls, true, Item::Available, 1, 1},
        {"window shows a group", Window::ShowsAGroup, true, Item::Available, 0, 1},
        {"window closed", Window::Closed, true, Item::Available, 0, 1},
        {"location hides the status menu", Window::ShowsRecentCalls, false, Item::Available, 1, 0},
        {"no status item", Window::Closed, true, Item::None, 0, 0},
        {"status item the desktop cannot show", Window::Closed, true, Item::Unavailable, 0, 0},
    };
    ProgramFolder::Make();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As the start read them.
        ASSERT_TRUE(RecentCallsFile::Write(RecentCallsFile::Path(), {{1, "Ann Lee", "mobile", "0170 1", "A-1"},
                                                                     {0, "Bo", "", "112", ""}}));
        // Emptied so that the list starts from the two entries in the file and keeps nothing from
        // an earlier case.
        Globals::RecentNumbers.clear();
        Globals::ReadRecentCalls();
        Preferences::CurrentLocation().showMenu = c.showMenu;
        AppGlobals::ABMenu.reset();
        // For Item::None the pointer stays null after the reset, which is a different case from an
        // item that exists but is unavailable.
        if (c.statusItem != Item::None) {
            auto item = std::make_unique<FakeStatusItem>();
            item->available = c.statusItem == Item::Available;
            AppGlobals::ABMenu = std::move(item);
        }
        StatusMenuRecorder statusMenu;
        // Made inside the loop so its counts start afresh; for a closed window it stays empty, and
        // the update count is then not checked.
        std::optional<PhoneBookWindowRecorder> window;
        if (c.window != Window::Closed) {
            window.emplace();
            window->showsRecentCalls = c.window == Window::ShowsRecentCalls;
        }

        EXPECT_TRUE(bar->Dispatch("EditClearRecentCalls"));

        EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
        if (window)
            EXPECT_EQ(window->recentViewUpdates, c.recentViewUpdates);
        EXPECT_EQ(statusMenu.submenuBuilds, c.submenuBuilds);
        // Without a build the recorder has received no submenu contents to judge.
        if (c.submenuBuilds > 0) {
            EXPECT_TRUE(statusMenu.recentItems.isEmpty());
            EXPECT_FALSE(statusMenu.clearListEnabled);
        }
        // Handed to the writing thread at once.
        ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
        // An empty result from reading would not by itself prove that the file is still there.
        EXPECT_TRUE(QFileInfo::exists(RecentCallsFile::Path()));
        EXPECT_TRUE(RecentCallsFile::Read(RecentCallsFile::Path()).isEmpty()) << "the file is emptied at once";
    }
}

TEST_F(MenuCommand, BringAllToFrontSelectsEveryWindowFromTheBackAndKeepsTheirOrder)
{
    // Zero and one window have no order to restore, so no raise is expected; three show the order.
    for (const int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        QList<QWidget*> windows;
        for (int i = 0; i < count; ++i) {
            auto* window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(QStringLiteral("window %1").arg(i));
            window->show();
            windows.prepend(window); // the one shown last is frontmost
            QCoreApplication::processEvents();
        }
        // The large-type panel floats above the windows but is none of them.
        Globals::LargeType("112");
        // Settles the starting order, and that the large-type panel is not listed, before the
        // command runs.
        ASSERT_EQ(ProgramWindows(), windows);
        // Installed after the windows are shown, so only what the command raises is recorded.
        RaiseRecorder recorder(windows);

        EXPECT_TRUE(bar->Dispatch("WindowBringAlltofront"));
        QCoreApplication::processEvents();

        QList<QObject*> backToFront;
        // With three windows the list is 2, 1, 0, so the raises must come as 0, 1, 2. Window 2 is
        // raised last and ends frontmost again, which is why the order is unchanged afterwards.
        if (count >= 2) {
            for (qsizetype i = windows.size() - 1; i >= 0; --i)
                backToFront << windows.at(i);
        }
        EXPECT_EQ(recorder.raised, backToFront);
        EXPECT_EQ(ProgramWindows(), windows);
        qDeleteAll(windows);
        Globals::ltWindow->close();
    }
}

TEST_F(MenuCommand, SelectAllReachesTheFocusedField)
{
    MakeApp();
    QWidget window;
    auto* field = new SAEditField(&window);
    field->setText("0301 234 567");
    window.show();
    window.activateWindow();
    field->setFocus();
    // The field holds the application's keyboard focus only once its window is active, so the
    // command has to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    bar->Dispatch("EditSelectall");

    EXPECT_EQ(field->selectedText(), "0301 234 567");
}
