/*
 * Checks that a program without a Dock icon can still close its windows and quit. The first test
 * applies the TaskbarPresence filter directly to four kinds of window. The second reruns itself in
 * a child process, switches the private bundle's Info.plist to LSUIElement 1, then starts the
 * application once per way of quitting. Each start hooks two recorded services: one makes a tray
 * window, the other changes a setting and queues the quit.
 */
#include "app/StartupFixture.h"

#include "dialing/ProgramFolder.h"
#include "platform/process/TerminationSignals.h"
#include "settings/DockIconSwitch.h"
#include "shell/TaskbarPresence.h"
#include "support/ChildProcessTest.h"

#include <QDialog>
#include <QWidget>
#include <QWindow>
#include <csignal>

namespace {

const char* const ChildVariable = "TELVANTA_TEST_QUIT_WITHOUT_DOCK_ICON";

bool InChildProcess() { return qEnvironmentVariableIsSet(ChildVariable); }

// A window as the tray icon makes its own: created (and docked into the tray) before it is
// first shown.
std::unique_ptr<QWidget> TrayIconWindow()
{
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    window->createWinId();
    window->show();
    return window;
}

class QuitWithoutDockIcon : public StartupTest {};

} // namespace

TEST(TaskbarPresenceOfWindows, ToolWindowsAndTheTrayIconsWindowCloseAgain)
{
    TaskbarPresence filter;
    qApp->installEventFilter(&filter);
    QWidget window;
    QDialog dialog;
    QWidget polishedEarly;
    // Polish is sent here, with the filter already installed, so the later show() doesn't send it
    // again.
    polishedEarly.ensurePolished();
    std::unique_ptr<QWidget> tray = TrayIconWindow();
    window.show();
    dialog.show();
    polishedEarly.show();
    const QList<QWidget*> all{&window, &dialog, &polishedEarly, tray.get()};

    EXPECT_EQ(window.windowType(), Qt::Tool);
    // The native window keeps its own flags, so they are compared apart from the widget's; the
    // mask strips the hints and leaves the type.
    EXPECT_EQ(window.windowHandle()->flags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_EQ(polishedEarly.windowType(), Qt::Tool);
    EXPECT_EQ(tray->windowType(), Qt::Window);
    for (QWidget* shown : all) {
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->close());
        EXPECT_FALSE(shown->isVisible());
    }
    qApp->removeEventFilter(&filter);
}

// The Dock-icon switch is read once per process, so the program without one runs in a
// child process, on a bundle whose Info.plist says so.
TEST_F(QuitWithoutDockIcon, EveryQuitRoadEndsTheRunAndSaves)
{
    if (!InChildProcess()) {
        RerunInChildProcess("QuitWithoutDockIcon.EveryQuitRoadEndsTheRunAndSaves", ChildVariable);
        return;
    }
    QFile plist(bundle.InfoPlist());
    ASSERT_TRUE(plist.open(QIODevice::ReadOnly));
    QByteArray text = plist.readAll();
    plist.close();
    const QByteArray key = "<key>LSUIElement</key>";
    // Searching from the key skips any earlier zero string. With the key absent, the search starts
    // at the last byte, finds nothing and gives -1, which the assertion stops.
    const qsizetype value = text.indexOf("<string>0</string>", text.indexOf(key));
    ASSERT_GT(value, 0);
    text.replace(value, 18, "<string>1</string>");
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    plist.write(text);
    plist.close();
    ASSERT_TRUE(Preferences::GetLSUIElement());

    TerminationSignals terminationSignals;
    struct Case {
        const char* road;
        std::function<void()> quit;
    };
    // Built once for all cases: the first entry captures this, so bar is looked up at quit time
    // and is the menu MakeApp() made for that case.
    const Case cases[] = {
        {"File > Quit", [this] { bar->Dispatch("FileQuit"); }},
        {"status menu's Quit", [] { QuitTimer().Action(); }},
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        {"Ctrl-C", [] { ::raise(SIGINT); }},
        {"a closed terminal", [] { ::raise(SIGHUP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // SetUp() empties services.during, so the hooks below must be set after it in each round.
        TearDown();
        SetUp();
        StoreSettings({"Home"}, 0);
        std::unique_ptr<QWidget> tray;
        services.during["RefreshABmenu"] = [&] { tray = TrayIconWindow(); };
        QObject context;
        services.during["CheckPlugin"] = [&] {
            // Changed only in memory after "Home" was stored, so finding the new name afterwards
            // proves that the quit saved.
            Preferences::CurrentLocation().LocationName = "Home renamed";
            // The zero timer lets this call return first; the quit then runs from the event loop.
            QTimer::singleShot(0, &context, c.quit);
        };
        MainApp& mainApp = MakeApp();
        const QMetaObject::Connection connection =
            QObject::connect(&terminationSignals, &TerminationSignals::Received, &mainApp, &MainApp::QuitOnSignal);

        EXPECT_EQ(mainApp.Run(), 0);

        QObject::disconnect(connection);
        ASSERT_NE(tray, nullptr);
        EXPECT_FALSE(tray->isVisible());
        QVariantList stored = PreferencesDomain().Get("Locations").toList();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().value<OrderedDict>().Value("LocationName").toString(), "Home renamed");
    }
}
