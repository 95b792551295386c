/*
 * Checks what becomes of an exception that leaves a Qt event handler while the event loop runs.
 * Each test first hands itself to a child process and does its work there, where the variable
 * named by ChildVariable is set. The result of exec() tells the outcomes apart: 7 comes from a
 * timer and means the loop was still running, 0 means the program quit on its error.
 */
#include "app/Application.h"
#include "app/ErrorWD.h"
#include "platform/files/FileLocations.h"
#include "shell/ExceptionHandler.h"
#include "support/ChildProcessTest.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An object whose handler of a posted event fails three calls deep.
class FailingHandler : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // The guards nest as the calls would. The exception passes the innermost first, so the log
        // names Dialer.HangUp first and HangupTimer.Action last.
        ExceptionHandler::Guarded("HangupTimer.Action", [] {
            ExceptionHandler::Guarded("Globals.HangUpPhone", [] {
                ExceptionHandler::Guarded("Dialer.HangUp", [] { throw NilObjectException(); });
            });
        });
        return true;
    }
};

const char* const ChildVariable = "TELVANTA_TEST_APPLICATION";

// Only the variable's presence counts, so an empty value marks the child as well.
bool InChildProcess() { return qEnvironmentVariableIsSet(ChildVariable); }

} // namespace

TEST(Application, ErrorEscapingAnEventHandlerIsLoggedShownAndQuits)
{
    if (!InChildProcess()) {
        RerunInChildProcess("Application.ErrorEscapingAnEventHandlerIsLoggedShownAndQuits", ChildVariable);
        return;
    }
    ASSERT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
    // Otherwise closing the error window could itself end the loop with 0, and the result would
    // not show that the error made the program quit.
    QApplication::setQuitOnLastWindowClosed(false);

    QString message, closeCaption;
    // The texts are copied out before the click, because they are compared after exec() has
    // returned, when the window may no longer exist.
    ModalDriver driver([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<ErrorWD*>(modal), nullptr);
        message = modal->findChild<QLabel*>("StaticText1")->text();
        closeCaption = modal->findChild<QPushButton*>("closeBTN")->text();
        QTest::mouseClick(modal->findChild<QPushButton*>("closeBTN"), Qt::LeftButton);
    });
    FailingHandler handler;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    // If nothing quits within ten seconds, the loop ends with 7 and the test fails instead of
    // hanging.
    QTimer goOn;
    goOn.setSingleShot(true);
    QObject::connect(&goOn, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    goOn.start(10000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(message, "NIL object assignment");
    EXPECT_EQ(closeCaption, "Quit");
    QFile log(QDir(FileLocations::Desktop()).filePath("Telvanta error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("Error backtrace:\n"
                                       "Error occurred on: Dialer.HangUp\n"
                                       "Globals.HangUpPhone\n"
                                       "HangupTimer.Action\n"));
}

TEST(Application, DroppedKindEscapingAHandlerLeavesTheProgramRunning)
{
    if (!InChildProcess()) {
        RerunInChildProcess("Application.DroppedKindEscapingAHandlerLeavesTheProgramRunning", ChildVariable);
        return;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // The callback does nothing: the driver is here only so that acted() can tell whether a modal
    // window came up.
    ModalDriver driver([](QWidget*) {});
    QTimer fail, goOn;
    fail.setSingleShot(true);
    goOn.setSingleShot(true);
    // This throws at 0 ms and the exit follows at 50 ms, so a result of 7 shows that the loop
    // outlived the exception.
    QObject::connect(&fail, &QTimer::timeout, [] { throw IOException(); });
    QObject::connect(&goOn, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fail.start(0);
    goOn.start(50);
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_FALSE(driver.acted());
}
