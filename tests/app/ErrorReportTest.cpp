/*
 * Tests what happens to an error from the moment it is reported until the event loop ends: the log
 * on the Desktop, the modal window, then a quit or a return to the program. A test usually sets
 * quitRequested, creates a ModalDriver and only then runs the report in a real event loop, because
 * the open window blocks the report until the driver presses its button. The driver copies the
 * window's texts into the fixture, where they are checked once the loop has ended. The loop's exit
 * code tells whether the report quit. The log path and quitRequested outlive a test, so the
 * fixture resets both.
 */
#include "app/ErrorWD.h"
#include "platform/files/FileLocations.h"
#include "shell/ExceptionHandler.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the error window showed when it came up.
struct Shown {
    // Stays false when no modal came up or when it was another kind of window, so tests check it
    // before they trust the texts.
    bool isErrorWindow = false;
    QString message, details, note, noteTip, closeCaption;
};

class ErrorReport : public ::testing::Test {
protected:
    // The program keeps running when its last window closes; only the report may quit it.
    void SetUp() override
    {
        RemoveLog();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        RemoveLog();
        // The flag is static and would carry over into the next test.
        // UnhandledKindsThatAreDroppedShowNothing sets no value itself and expects the program to
        // go on.
        ExceptionHandler::quitRequested = false;
        QApplication::setQuitOnLastWindowClosed(true);
    }

    static QString LogPath() { return QDir(FileLocations::Desktop()).filePath("Telvanta error.log"); }
    static void RemoveLog()
    {
        QFile::remove(LogPath());
        // QFile::remove does not delete a directory, and AFailedLogIsNotReportedAsSaved puts one
        // at this path. Whichever of the two calls does not apply simply fails, and the result is
        // ignored.
        QDir().rmdir(LogPath());
    }

    // A driver that reads the window and presses its close button.
    ModalDriver CloseErrorWindow()
    {
        return ModalDriver([this](QWidget* modal) {
            auto* window = qobject_cast<ErrorWD*>(modal);
            shown.isErrorWindow = window != nullptr;
            if (!window)
                return;
            // The texts are copied before the click, since the widgets are only sure to exist
            // while the window is open.
            shown.message = window->findChild<QLabel*>("StaticText1")->text();
            shown.note = window->findChild<QLabel*>("StaticText3")->text();
            shown.noteTip = window->findChild<QLabel*>("StaticText3")->toolTip();
            shown.details = window->findChild<QPlainTextEdit*>("EditField1")->toPlainText();
            shown.closeCaption = window->findChild<QPushButton*>("closeBTN")->text();
            QTest::mouseClick(window->findChild<QPushButton*>("closeBTN"), Qt::LeftButton);
        });
    }

    // Runs `report` inside the application's event loop, as the program runs it, and
    // returns the loop's exit code: 0 when the report quit the program, 7 when the program
    // went on after it.
    static int RunInEventLoop(const std::function<void()>& report)
    {
        // Both timers are local, so a goOn still pending after a quit is destroyed on return and
        // cannot end a later loop with 7.
        QTimer start, goOn;
        start.setSingleShot(true);
        goOn.setSingleShot(true);
        QObject::connect(&goOn, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        QObject::connect(&start, &QTimer::timeout, [&] {
            report();
            // Started only after the report returns, so time spent in the modal window does not
            // count. A quit already requested ends exec() with 0 first; otherwise the loop ends
            // with 7 after 20 ms.
            goOn.start(20);
        });
        start.start(0);
        return QApplication::exec();
    }

    Shown shown;
};

// The history is added innermost first, and the window is expected to list it in that order, one
// line per entry.
ErrorException TwoDeep()
{
    ErrorException error("Out of bounds");
    error.AddHistory("Error occurred on: Globals.AddRecent");
    error.AddHistory("MainApp.Open");
    return error;
}

} // namespace

TEST_F(ErrorReport, WritesTheLogThenShowsTheWindowThenQuits)
{
    ExceptionHandler::quitRequested = true;
    ErrorException error = TwoDeep();
    bool logWasThereWhenShown = false;
    ModalDriver driver([&](QWidget* modal) {
        // Checked while the window is open: a check after the loop would pass whichever of log and
        // window came first.
        logWasThereWhenShown = QFile::exists(LogPath());
        QTest::mouseClick(modal->findChild<QPushButton*>("closeBTN"), Qt::LeftButton);
    });
    EXPECT_EQ(RunInEventLoop([&] { error.ShowError(true); }), 0);
    EXPECT_TRUE(driver.acted());
    EXPECT_TRUE(logWasThereWhenShown);
}

TEST_F(ErrorReport, WindowCarriesMessageBacktraceAndWhereTheLogWent)
{
    ExceptionHandler::quitRequested = true;
    ModalDriver driver = CloseErrorWindow();
    EXPECT_EQ(RunInEventLoop([] { TwoDeep().ShowError(true); }), 0);
    ASSERT_TRUE(shown.isErrorWindow);
    EXPECT_EQ(shown.message, "Out of bounds");
    EXPECT_EQ(shown.details, "Error occurred on: Globals.AddRecent\nMainApp.Open\n");
    EXPECT_EQ(shown.note, "A detailed error log was saved on your Desktop folder.");
    EXPECT_EQ(shown.closeCaption, "Quit");
}

TEST_F(ErrorReport, AFailedLogIsNotReportedAsSaved)
{
    // A directory at the log's path makes opening the file for writing fail, whatever the user's
    // permissions.
    ASSERT_TRUE(QDir().mkpath(LogPath()));
    ExceptionHandler::quitRequested = true;
    ModalDriver driver = CloseErrorWindow();
    EXPECT_EQ(RunInEventLoop([] { TwoDeep().ShowError(true); }), 0);
    ASSERT_TRUE(shown.isErrorWindow);
    EXPECT_TRUE(shown.note.startsWith("The error log could not be saved")) << shown.note.toStdString();
    // Only the start is compared, up to the colon after the path; the text that follows is left
    // open.
    EXPECT_TRUE(shown.noteTip.startsWith("The error log could not be saved: "
                                         + QDir::toNativeSeparators(LogPath()) + ": "))
        << shown.noteTip.toStdString();
}

TEST_F(ErrorReport, WithoutLogNothingIsWrittenNorClaimed)
{
    ExceptionHandler::quitRequested = true;
    ModalDriver driver = CloseErrorWindow();
    EXPECT_EQ(RunInEventLoop([] { TwoDeep().ShowError(false); }), 0);
    ASSERT_TRUE(shown.isErrorWindow);
    EXPECT_TRUE(shown.note.isEmpty());
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(ErrorReport, ProgramGoesOnWhenNoQuitWasRequested)
{
    ExceptionHandler::quitRequested = false;
    ModalDriver driver = CloseErrorWindow();
    EXPECT_EQ(RunInEventLoop([] { TwoDeep().ShowError(false); }), 7);
    EXPECT_EQ(shown.closeCaption, "Close");
}

TEST_F(ErrorReport, UnhandledRunTimeErrorIsReportedWithoutBacktrace)
{
    // quitRequested is not set here, yet exit code 0 is expected: handling a run time error must
    // itself lead to the quit.
    ModalDriver driver = CloseErrorWindow();
    bool reported = false;
    EXPECT_EQ(RunInEventLoop([&] {
                  reported = ExceptionHandler::HandleUnhandled(
                      std::make_exception_ptr(NilObjectException()));
              }),
              0);
    EXPECT_TRUE(reported);
    ASSERT_TRUE(shown.isErrorWindow);
    EXPECT_EQ(shown.message, "NIL object assignment");
    EXPECT_EQ(shown.details, "Error occurred on: Backtrace not available\n");
    EXPECT_TRUE(QFile::exists(LogPath()));
}

TEST_F(ErrorReport, UnhandledErrorExceptionKeepsItsBacktrace)
{
    ExceptionHandler::quitRequested = true;
    ModalDriver driver = CloseErrorWindow();
    bool reported = false;
    EXPECT_EQ(RunInEventLoop([&] {
                  reported = ExceptionHandler::HandleUnhandled(std::make_exception_ptr(TwoDeep()));
              }),
              0);
    EXPECT_TRUE(reported);
    EXPECT_EQ(shown.details, "Error occurred on: Globals.AddRecent\nMainApp.Open\n");
}

TEST_F(ErrorReport, UnhandledKindsThatAreDroppedShowNothing)
{
    // The last two are a standard exception and a plain int, so the handler must cope with thrown
    // values of unrelated types.
    const std::exception_ptr dropped[] = {std::make_exception_ptr(EndException()),
                                          std::make_exception_ptr(IOException()),
                                          std::make_exception_ptr(std::runtime_error("x")),
                                          std::make_exception_ptr(42)};
    for (const std::exception_ptr& exception : dropped) {
        ModalDriver driver = CloseErrorWindow();
        // Starts as true, so that false can only come from the handler's answer.
        bool reported = true;
        EXPECT_EQ(RunInEventLoop([&] { reported = ExceptionHandler::HandleUnhandled(exception); }), 7);
        EXPECT_FALSE(reported);
        EXPECT_FALSE(driver.acted());
    }
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(ErrorReport, QuitAskedForBeforeTheEventLoopRunsIsKeptForIt)
{
    ExceptionHandler::quitRequested = true;
    // Qt ignores an exit requested while no event loop runs, so the request has to be held until
    // exec() starts.
    ExceptionHandler::HandlePostException();
    QTimer goOn;
    goOn.setSingleShot(true);
    QObject::connect(&goOn, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // If the request were lost, this timer would end the loop with 7, and the test would fail
    // instead of hanging.
    goOn.start(20);
    EXPECT_EQ(QApplication::exec(), 0);
}
