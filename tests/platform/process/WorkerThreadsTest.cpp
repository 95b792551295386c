#include "app/Application.h"
#include "platform/process/WorkerThreads.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "support/ChildProcessTest.h"
#include "support/ModalDriver.h"
#include "support/StandardErrorCapture.h"
#include "support/FewThreads.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <unistd.h>

namespace {

constexpr int Calls = 64;

// Waits, a bounded time, until done says so.
void AwaitOnThisThread(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000 * TELVANTA_TEST_TIME_SCALE);
    while (!done() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
}

// Runs ForEach over Calls calls that throw what fail throws on every thread but the calling
// one, whose calls wait until one has thrown: the exception leaves a thread of its own.
// Counts the calls begun, and those running when ForEach is left.
struct FailingWork {
    std::atomic<int> begun{0};
    std::atomic<int> running{0};
    int runningAtTheEnd = -1;

    void Run(const std::function<void()>& fail)
    {
        QThread* const caller = QThread::currentThread();
        std::atomic<bool> thrown{false};
        const auto atTheEnd = qScopeGuard([&] { runningAtTheEnd = running; });
        WorkerThreads::ForEach(Calls, [&](qsizetype) {
            ++begun;
            ++running;
            const auto returned = qScopeGuard([&] { --running; });
            if (QThread::currentThread() != caller) {
                // The other calls begun meanwhile are still running when this one throws.
                QThread::msleep(5);
                thrown = true;
                fail();
            }
            AwaitOnThisThread([&] { return thrown.load(); });
            // The exception is on its way out of the other thread's call; on a loaded machine
            // that thread may wait for a processor before ForEach sees it. A call of real work
            // takes as long.
            QThread::msleep(50 * TELVANTA_TEST_TIME_SCALE);
        });
    }
};

void ThrowOutOfBounds()
{
    const QList<int> none;
    Checked::At(none, 3);
}

const char* const ChildVariable = "TELVANTA_TEST_APPLICATION";
// Set in a child process left room for that many threads.
const char* const RoomVariable = "TELVANTA_TEST_THREADS";

// What the error window said when it came up.
struct ErrorWindowSeen {
    QString message;
    ModalDriver driver{[this](QWidget* modal) {
        if (auto* const label = modal->findChild<QLabel*>("StaticText1"))
            message = label->text();
        if (auto* const close = modal->findChild<QPushButton*>("closeBTN"))
            QTest::mouseClick(close, Qt::LeftButton);
    }};
};

} // namespace

TEST(WorkerThreads, AnExceptionLeavingAnotherThreadIsThrownToTheCallerOnceEveryCallHasReturned)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "work is shared out only where there are several processors";
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::function<bool(std::exception_ptr)> caught;
    };
    const auto is = [](auto kind) {
        return [](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const decltype(kind)&) {
                return true;
            } catch (...) {
                return false;
            }
        };
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, is(std::bad_alloc())},
        {"checked access", ThrowOutOfBounds, is(OutOfBoundsException())},
    };
    for (const Case& c : cases) {
        FailingWork work;
        std::exception_ptr failure;
        try {
            work.Run(c.fail);
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << c.name;
        EXPECT_TRUE(c.caught(failure)) << c.name;
        EXPECT_EQ(work.runningAtTheEnd, 0) << c.name << ": no call runs on once the caller has the exception";
        EXPECT_LE(work.begun, 2 * QThread::idealThreadCount())
            << c.name << ": no call is begun once one has thrown";
    }
}

TEST(WorkerThreads, StartRunsTheWorkAsideAndHandsItsResultOverOnTheReceiversThread)
{
    QObject receiver;
    QThread* workThread = nullptr;
    QThread* doneThread = nullptr;
    int result = 0;
    std::atomic<bool> mayReturn{false};
    WorkerThreads::Start(
        &receiver,
        [&] {
            workThread = QThread::currentThread();
            AwaitOnThisThread([&] { return mayReturn.load(); });
            return 42;
        },
        [&](int given) {
            doneThread = QThread::currentThread();
            result = given;
        });
    // Start has returned while the work waits.
    mayReturn = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return result != 0; }, 10000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_EQ(result, 42);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(doneThread, QThread::currentThread());
}

// What the work held is let go before its result is handed over: a receiver that takes the
// result as the sign that the work is over (a folder's look that is not to be piled on) may
// start the next at once. Here the worker is held back as the system may hold it just after
// the hand-over.
TEST(WorkerThreads, WhatTheWorkHeldIsLetGoBeforeItsResultIsHandedOver)
{
    QObject receiver;
    std::atomic<bool> handedOver{false};
    std::atomic<bool> letGoFirst{false};
    const auto heldBack = [&] {
        const QDeadlineTimer deadline(300 * TELVANTA_TEST_TIME_SCALE);
        while (!handedOver && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        letGoFirst = !handedOver;
    };
    std::shared_ptr<const int> held(new int(0), [&](const int* value) {
        heldBack();
        delete value;
    });
    const std::weak_ptr<const int> watched = held;
    bool letGoAtHandOver = false;
    WorkerThreads::Start(
        &receiver, [held]() { return *held; },
        [&](int) {
            letGoAtHandOver = watched.expired();
            handedOver = true;
        });
    held.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.load(); }, 10000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_TRUE(letGoAtHandOver);
    EXPECT_TRUE(letGoFirst);
}

TEST(WorkerThreads, NothingIsHandedToAReceiverThatIsGone)
{
    auto receiver = std::make_unique<QObject>();
    std::atomic<bool> mayReturn{false}, returned{false};
    bool handedOver = false;
    WorkerThreads::Start(
        receiver.get(),
        [&] {
            AwaitOnThisThread([&] { return mayReturn.load(); });
            returned = true;
            return 1;
        },
        [&](int) { handedOver = true; });
    receiver.reset();
    mayReturn = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 10000 * TELVANTA_TEST_TIME_SCALE));
    QTest::qWait(100);
    EXPECT_FALSE(handedOver);
}

// The program's error handlers take the exception of a worker as one of the caller's own:
// the error window names it, where the worker's thread would have ended the process.
TEST(WorkerThreads, AnExceptionOfWorkSharedOutReachesTheCallersHandler)
{
    if (!qEnvironmentVariableIsSet(ChildVariable)) {
        RerunInChildProcess("WorkerThreads.AnExceptionOfWorkSharedOutReachesTheCallersHandler", ChildVariable);
        return;
    }
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "work is shared out only where there are several processors";
    ASSERT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
    QApplication::setQuitOnLastWindowClosed(false);
    ErrorWindowSeen seen;
    QTimer fail;
    fail.setSingleShot(true);
    QObject::connect(&fail, &QTimer::timeout, [] {
        ExceptionHandler::Guarded("AddressBook.ReadFiles", [] { FailingWork().Run([] { throw std::bad_alloc(); }); });
    });
    fail.start(0);
    QTimer::singleShot(10000 * TELVANTA_TEST_TIME_SCALE, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(seen.message, "Out of memory");
}

TEST(WorkerThreads, AnExceptionOfWorkStartedAsideReachesTheApplicationsHandler)
{
    if (!qEnvironmentVariableIsSet(ChildVariable)) {
        RerunInChildProcess("WorkerThreads.AnExceptionOfWorkStartedAsideReachesTheApplicationsHandler",
                            ChildVariable);
        return;
    }
    ASSERT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
    QApplication::setQuitOnLastWindowClosed(false);
    ErrorWindowSeen seen;
    QObject receiver;
    bool handedOver = false;
    WorkerThreads::Start(
        &receiver,
        [] {
            ThrowOutOfBounds();
            return 0;
        },
        [&](int) { handedOver = true; });
    QTimer::singleShot(10000 * TELVANTA_TEST_TIME_SCALE, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(seen.message, "Out of bounds");
    EXPECT_FALSE(handedOver);
}

// Work handed out again and again all day (a look at a folder every 10 seconds, the book read
// and sorted after each change) runs on the same few threads: a thread started afresh each
// time left a heap of the C library's behind, and the program's memory climbed.
TEST(WorkerThreads, WorkHandedOutAgainAndAgainRunsOnTheThreadsKeptForIt)
{
    QObject receiver;
    std::mutex mutex;
    std::set<pid_t> threads;
    const auto note = [&] {
        const std::lock_guard lock(mutex);
        threads.insert(gettid());
    };
    for (int round = 0; round < 40; ++round) {
        WorkerThreads::ForEach(Calls, [&](qsizetype) {
            note();
            QThread::usleep(200);
        });
        bool handedOver = false;
        WorkerThreads::Start(
            &receiver,
            [&] {
                note();
                return 0;
            },
            [&](int) { handedOver = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver; }, 10000 * TELVANTA_TEST_TIME_SCALE));
    }
    // The calling thread, the kept threads that share out work with it and the one of work
    // started aside.
    EXPECT_LE(threads.size(), size_t(QThread::idealThreadCount()) + 1);
}

// Where a process limit leaves room for no thread, or for one, the calling thread does the
// work there is no thread for: work shared out is all done, work started aside runs at once
// and still hands its result over from the event loop, and standard error says once why.
TEST(WorkerThreads, WhereNoThreadCanBeStartedTheCallingThreadDoesTheWork)
{
    if (!qEnvironmentVariableIsSet(RoomVariable)) {
        for (const int room : {0, 1}) {
            SCOPED_TRACE(room);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            LeaveRoomForThreads(environment, room);
            RerunInChildProcess("WorkerThreads.WhereNoThreadCanBeStartedTheCallingThreadDoesTheWork", environment);
        }
        return;
    }
    const int room = qEnvironmentVariableIntValue(RoomVariable);
    StandardErrorCapture errors;
    const pid_t caller = gettid();
    QObject receiver;
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> calls{0};
        WorkerThreads::ForEach(Calls, [&](qsizetype) { ++calls; });
        EXPECT_EQ(calls, Calls);
        pid_t workThread = 0;
        bool handedOver = false;
        WorkerThreads::Start(
            &receiver,
            [&] {
                workThread = gettid();
                return 1;
            },
            [&](int) { handedOver = true; });
        EXPECT_FALSE(handedOver) << "the result comes from the event loop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver; }, 10000 * TELVANTA_TEST_TIME_SCALE));
        if (room == 0)
            EXPECT_EQ(workThread, caller);
    }
    // With room for one thread and a single processor, the one thread is the one of work
    // started aside, and none is missed.
    const int told = room == 0 || QThread::idealThreadCount() > 1 ? 1 : 0;
    const QString said = errors.Text();
    EXPECT_EQ(said.count("a thread could not be started (Resource temporarily unavailable)"), told)
        << said.toStdString();
}
