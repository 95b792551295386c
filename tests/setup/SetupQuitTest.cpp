/*
 * Asks the program to quit while the assistant is open and checks who gets asked and what
 * survives. The fixture puts an application object around the assistant, and a quit runs as an
 * event of a real event loop, whose exit code tells a quit from a program that runs on. Answers to
 * the confirmation sheet are set up before the quit, because the code that opens the sheet waits
 * for them. One test compares the ways to quit with Cancel and OK, the other follows a first
 * launch that is quit into the next start.
 */
#include "SetupWindowFixture.h"

#include "app/MainApp.h"
#include "app/QuitTimer.h"
#include "app/StartupFixture.h"
#include "shell/Menu.h"

#include <QTemporaryDir>
#include <QTimer>

namespace {

// The assistant with the application object around it, so the program can be asked to
// quit while the assistant is open.
class SetupQuit : public SetupWindow {
protected:
    void SetUp() override
    {
        SetupWindow::SetUp();
        platform.instanceDirectory = instances.path();
        platform.NewStatusItem = [] { return std::make_unique<FakeStatusItem>(); };
    }
    void TearDown() override
    {
        SetupWindow::TearDown();
        app.reset();
        ResetApplicationState();
        // This setting belongs to the whole process and is true by default in Qt, so it goes back
        // to that for the tests that follow.
        QApplication::setQuitOnLastWindowClosed(true);
    }

    MainApp& MakeApp()
    {
        // The old application goes first, because assigning bar destroys the menu it was built on.
        app.reset();
        bar = std::make_unique<Menu>();
        app = std::make_unique<MainApp>(*bar, platform);
        return *app;
    }

    // Runs body as an event of the event loop and tells whether the loop then ended for a
    // quit; a program that runs on is ended by a guard a little later.
    static bool Quits(const std::function<void()>& body)
    {
        // Both timers are bound to this local. After a quit the function returns within the 100
        // ms, context dies, and the pending guard can no longer end a later loop.
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            body();
            QTimer::singleShot(100, &context, [] { QCoreApplication::exit(1); });
        });
        // A quit makes exec return 0, the guard makes it return 1.
        return QApplication::exec() == 0;
    }

    QTemporaryDir instances;
    MainApp::Platform platform;
    // Declared before app, so that members destroyed in reverse order take the application down
    // before its menu.
    std::unique_ptr<Menu> bar;
    std::unique_ptr<MainApp> app;
};

} // namespace

TEST_F(SetupQuit, QuittingAsksAsClosingDoesAndCancelKeepsTheProgramRunning)
{
    struct Case {
        const char* road;
        bool pastPage1;
        std::function<void(MainApp&)> quit;
        bool asks;
    };
    const auto fileQuit = [](MainApp& mainApp) { mainApp._FileQuit_Action(); };
    const QList<Case> cases = {
        {"File > Quit past the dialing mode", true, fileQuit, true},
        {"status menu's Quit past the dialing mode", true, [](MainApp&) { QuitTimer().Action(); }, true},
        {"File > Quit on the introduction", false, fileQuit, false},
        {"termination signal past the dialing mode", true, [](MainApp& mainApp) { mainApp.QuitOnSignal(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // A static that outlives a round; the check after Cancel needs it to start out false.
        AppGlobals::calledByQuit = false;
        MainApp& mainApp = MakeApp();
        Open();
        if (c.pastPage1) {
            Continue();
            Click(window->DialTypeRDO->Button(1));
            Continue();
        }
        const qint32 page = window->Page();
        if (c.asks) {
            auto cancel = AnswerSheet("PushButton2");
            EXPECT_FALSE(Quits([&] { c.quit(mainApp); }));
            EXPECT_TRUE(cancel->acted());
            EXPECT_FALSE(MainApp::QuitUnderWay());
            EXPECT_FALSE(AppGlobals::calledByQuit);
            EXPECT_FALSE(Gone()) << "Cancel keeps the assistant";
            EXPECT_EQ(window->Page(), page);
        }
        auto ok = AnswerSheet("PushButton1");
        EXPECT_TRUE(Quits([&] { c.quit(mainApp); }));
        // For the introduction and the signal the quit must go through with this driver left idle.
        EXPECT_EQ(ok->acted(), c.asks);
        ok.reset();

        // The quit then closes the windows, and the assistant asks nothing more.
        auto again = AnswerSheet("PushButton2");
        window->close();
        EXPECT_FALSE(again->acted());
        EXPECT_TRUE(Gone());
    }
}

TEST_F(SetupQuit, AFirstRunLeftByQuitRunsTheAssistantAgainAtTheNextStart)
{
    RecordingServices services;
    // Makes the recorded call open the real modal assistant, so the start waits inside it.
    services.during["ShowSetupAssistantModal"] = [] { SetupWD::ShowModal(); };
    MainApp& first = MakeApp();
    ModalDriver assistant([&](QWidget* modal) {
        window = qobject_cast<SetupWD*>(modal);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->Page(), 0);
        auto ok = AnswerSheet("PushButton1");
        first._FileQuit_Action();
        EXPECT_TRUE(ok->acted()) << "at the first launch the sheet comes on any page";
    });

    EXPECT_TRUE(Quits([&] { first.Open(); }));
    first.Close();

    EXPECT_TRUE(assistant.acted());
    EXPECT_FALSE(services.calls.contains("ShowPhoneBookWindow")) << "the start ends with the assistant";
    EXPECT_FALSE(QFile::exists(PreferencesDomain::FilePath()));

    // Stands in for a new process. The cleared calls keep the last check from being met by the
    // first start's entry, and the removed hook lets the second start record the call without
    // blocking.
    ResetApplicationState();
    services.calls.clear();
    services.during.remove("ShowSetupAssistantModal");
    MainApp& next = MakeApp();
    next.Open();
    EXPECT_TRUE(services.calls.contains("ShowSetupAssistantModal"));
}
