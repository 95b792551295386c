/*
 * Exercises the agreement by which one copy of the program runs and later launches hand it their
 * links. In the runtime folder a lock file tells who came first, and a socket beside it carries
 * the links. A launch sends a link as one line, the running copy answers "wait" until TakeMessages
 * has been called and "ok" after that, and only the launch's "go" makes it emit MessageReceived.
 * Most tests hold both sides in one thread, so the running side answers only while the event loop
 * turns.
 */
#include "platform/SingleInstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Also the base name of the .lock and .socket files that the tests place themselves.
const QString kIdentifier = QStringLiteral("com.velnorware.telvanta");

// Leaves the lock of a copy that died without releasing it: a child process takes the
// lock and ends at once, so the file names a process that no longer exists.
void LeaveLockOfDeadCopy(const QString& lockPath)
{
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        // _exit skips the destructor of the QLockFile, which would release the lock and remove its
        // file. The exit status tells the parent whether the lock was taken.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // Also reaps the child: until then its process id would still exist, and the lock would look
    // held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockPath));
}

} // namespace

TEST(SingleInstance, SecondCopyWithTheSameIdentifierSeesTheFirst)
{
    QTemporaryDir runtime;
    SingleInstance first(kIdentifier, runtime.path());
    EXPECT_FALSE(first.IsAnotherCopyRunning());
    // Asking again does not take the copy for another one.
    EXPECT_FALSE(first.IsAnotherCopyRunning());

    // Upper and lower case must not matter, or the two spellings would count as two programs.
    SingleInstance sameInOtherCase(kIdentifier.toUpper(), runtime.path());
    EXPECT_TRUE(sameInOtherCase.IsAnotherCopyRunning());
    SingleInstance otherProgram(QStringLiteral("com.example.other"), runtime.path());
    EXPECT_FALSE(otherProgram.IsAnotherCopyRunning());
}

TEST(SingleInstance, LockIsFreeAgainWhenTheFirstCopyEnds)
{
    QTemporaryDir runtime;
    {
        SingleInstance first(kIdentifier, runtime.path());
        ASSERT_FALSE(first.IsAnotherCopyRunning());
    }
    SingleInstance next(kIdentifier, runtime.path());
    EXPECT_FALSE(next.IsAnotherCopyRunning());
}

TEST(SingleInstance, LaterLaunchHandsItsLinkWholeToTheRunningCopy)
{
    QTemporaryDir runtime;
    SingleInstance running(kIdentifier, runtime.path());
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    // Until this is called, the copy answers each launch with "wait" and carries nothing out.
    running.TakeMessages();
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    SingleInstance later(kIdentifier, runtime.path());
    ASSERT_TRUE(later.IsAnotherCopyRunning());

    const QString prefix = "telvanta://com.velnorware.telvanta?action=ask&phone=1&name=";
    // Each link strains the line protocol in its own way: letters outside ASCII, line breaks that
    // must not end the line early beside a backslash and n that must stay text, and 204,800
    // characters that need not arrive in one read.
    const QStringList links = {
        QStringLiteral("telvanta://com.velnorware.telvanta?action=ask&name=Zoë&phone=%2B44"),
        prefix + "two\nlines\r\nand a \\n that is text",
        prefix + QString(200 * 1024, 'x'),
    };
    for (const QString& link : links) {
        ASSERT_TRUE(later.SendMessage(link));
        // The signal may already have come while SendMessage ran, and wait() only notices a
        // further one, so the count is looked at first.
        ASSERT_TRUE(received.count() == 1 || received.wait(5000)) << "a taken link is carried out";
        EXPECT_EQ(received.takeFirst().at(0).toString(), link);
    }
    EXPECT_FALSE(later.SendMessage(prefix + QString(2 * 1024 * 1024, 'x')))
        << "more than a running copy takes";
}

// The running copy's side of the exchange, driven line by line as a launch would.
class HandOverPeer {
public:
    explicit HandOverPeer(const QTemporaryDir& runtime)
    {
        socket.connectToServer(runtime.filePath(kIdentifier + ".socket"));
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    void Write(const QByteArray& bytes)
    {
        // Sends the bytes as they are, without adding a line end, so that a test can break a line
        // anywhere.
        socket.write(bytes);
        EXPECT_TRUE(socket.waitForBytesWritten(5000));
    }
    // The next line of the copy's answer; empty when none comes in time.
    QByteArray Answer()
    {
        // Waits with the event loop turning, since the running copy lives in this same thread and
        // could not answer otherwise.
        QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000);
        return socket.readLine();
    }

    QLocalSocket socket;
};

TEST(SingleInstance, ALinkIsCarriedOutOnlyWhenItsLaunchConfirmsIt)
{
    QTemporaryDir runtime;
    SingleInstance running(kIdentifier, runtime.path());
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    running.TakeMessages();
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    // Offered, then confirmed: carried out. The second link comes in two pieces, on the
    // same connection.
    HandOverPeer peer(runtime);
    peer.Write("telvanta://one\n");
    EXPECT_EQ(peer.Answer(), "ok\n");
    // Time enough for a link carried out too early to show up in the count.
    QTest::qWait(100);
    EXPECT_EQ(received.count(), 0) << "not before the launch confirms";
    // One write both confirms the first link and begins the second, so the copy must act on the
    // full line and keep the rest until its end arrives.
    peer.Write("go\ntelvanta://tw");
    ASSERT_TRUE(received.wait(5000));
    peer.Write("o\n");
    EXPECT_EQ(peer.Answer(), "ok\n");
    // Confirms the second link and begins a third that is never finished; it must vanish when this
    // peer disconnects below.
    peer.Write("go\ntelvanta://thr");
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toString(), "telvanta://one");
    EXPECT_EQ(received.at(1).at(0).toString(), "telvanta://two");

    // A launch that gave up: it goes without confirming, or had gone before the copy read
    // its link. An unfinished link is dropped too.
    HandOverPeer leaves(runtime);
    leaves.Write("telvanta://four\n");
    EXPECT_EQ(leaves.Answer(), "ok\n");
    leaves.socket.disconnectFromServer();
    HandOverPeer gone(runtime);
    gone.Write("telvanta://five\n");
    gone.socket.abort();
    peer.socket.disconnectFromServer();
    QTest::qWait(500);
    // Still the two confirmed links: "four" was offered but never confirmed, "five" lost its
    // launch, and the third never got its line end.
    EXPECT_EQ(received.count(), 2);
}

TEST(SingleInstance, ACopyStillStartingUpHasItsLaunchesWait)
{
    QTemporaryDir runtime;
    SingleInstance running(kIdentifier, runtime.path());
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    // The launch waits well beyond its 2 s, as long as the copy says it is starting up.
    HandOverPeer peer(runtime);
    peer.Write("telvanta://held\n");
    EXPECT_EQ(peer.Answer(), "wait\n");
    EXPECT_EQ(peer.Answer(), "wait\n") << "and again while it lasts";
    // Fires while SendMessage below is waiting, which needs SendMessage to let events through. The
    // copy starts taking messages about 3 s on, so a wait of at least 2 s shows that "wait" kept
    // the launch going.
    QTimer::singleShot(3000, &running, [&] { running.TakeMessages(); });
    SingleInstance later(kIdentifier, runtime.path());
    ASSERT_TRUE(later.IsAnotherCopyRunning());
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(later.SendMessage("telvanta://later"));
    EXPECT_GE(waited.elapsed(), 2000);
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toString(), "telvanta://later");

    // The link held the whole time is offered now, and goes only with its confirmation.
    while (peer.socket.canReadLine() || peer.socket.waitForReadyRead(100)) {
        // Several "wait" lines may have piled up in the meantime; they are read off until "ok"
        // comes, and any other line fails the test.
        const QByteArray line = peer.socket.readLine();
        if (line == "ok\n")
            break;
        ASSERT_EQ(line, "wait\n");
    }
    // The later launch has already been served, yet this link still waits for its own
    // confirmation.
    EXPECT_EQ(received.count(), 0);
    peer.Write("go\n");
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toString(), "telvanta://held");
}

TEST(SingleInstance, ALaunchReachesACopyThatListensAMomentAfterTakingTheLock)
{
    QTemporaryDir runtime;
    // The lock is held, but nothing listens yet.
    auto starting = std::make_unique<QLockFile>(runtime.filePath(kIdentifier + ".lock"));
    ASSERT_TRUE(starting->tryLock(0));
    SingleInstance running(kIdentifier, runtime.path());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    QTimer::singleShot(500, &running, [&] {
        // The lock must be released first, or running would find it held and take itself for a
        // second copy.
        starting.reset();
        ASSERT_FALSE(running.IsAnotherCopyRunning());
        running.TakeMessages();
    });
    SingleInstance later(kIdentifier, runtime.path());
    // Asked while starting still holds the lock. The timer cannot fire before the event loop
    // turns, which first happens in SendMessage.
    ASSERT_TRUE(later.IsAnotherCopyRunning());

    EXPECT_TRUE(later.SendMessage("reopen"));
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
}

TEST(SingleInstance, CopyThatHoldsTheLockButDoesNotAnswerIsNotReached)
{
    struct Case {
        const char* copy;
        // What the copy does with a connection.
        std::function<void(QLocalSocket*)> take;
    };
    const Case cases[] = {
        {"hung: reads nothing", [](QLocalSocket*) {}},
        {"reads and hangs up", [](QLocalSocket* socket) {
             QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                 socket->readAll();
                 socket->disconnectFromServer();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        QTemporaryDir runtime;
        QLockFile lock(runtime.filePath(kIdentifier + ".lock"));
        ASSERT_TRUE(lock.tryLock(0));
        QLocalServer copy;
        // Listens under the very name a running copy would use, so the launch does connect and
        // then gets no proper answer.
        ASSERT_TRUE(copy.listen(runtime.filePath(kIdentifier + ".socket")));
        QObject::connect(&copy, &QLocalServer::newConnection, &copy, [&] {
            // Takes every connection that is waiting, as one signal need not mean just one; null
            // ends the loop.
            while (QLocalSocket* socket = copy.nextPendingConnection())
                c.take(socket);
        });
        SingleInstance later(kIdentifier, runtime.path());
        ASSERT_TRUE(later.IsAnotherCopyRunning());

        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(later.SendMessage(QStringLiteral("reopen")));
        EXPECT_LT(waited.elapsed(), 5000) << "a launch gives up on a copy that does not answer";
    }
}

TEST(SingleInstance, NoRunningCopyTakesNoMessage)
{
    QTemporaryDir runtime;
    SingleInstance alone(kIdentifier, runtime.path());
    // Nothing listens in the new folder, so the message is refused rather than kept for a later
    // copy.
    EXPECT_FALSE(alone.SendMessage(QStringLiteral("telvanta://x")));
}

TEST(SingleInstance, LockAndSocketLeftByADeadCopyAreTakenOver)
{
    QTemporaryDir runtime;
    LeaveLockOfDeadCopy(runtime.filePath(kIdentifier + ".lock"));
    // The dead copy's socket file is still there too.
    QFile leftover(runtime.filePath(kIdentifier + ".socket"));
    // An empty ordinary file is enough here: listening fails on a path that is already taken,
    // whatever lies there, so the restarted copy has to clear it away first.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance restarted(kIdentifier, runtime.path());
    EXPECT_FALSE(restarted.IsAnotherCopyRunning());
    QSignalSpy received(&restarted, &SingleInstance::MessageReceived);
    SingleInstance later(kIdentifier, runtime.path());
    EXPECT_TRUE(later.IsAnotherCopyRunning());
    restarted.TakeMessages();
    ASSERT_TRUE(later.SendMessage(QStringLiteral("telvanta://again")));
    EXPECT_TRUE(received.count() == 1 || received.wait(5000));
}

TEST(SingleInstance, UnwritableFolderDoesNotRefuseTheStart)
{
    SingleInstance nowhere(kIdentifier, QStringLiteral("/nonexistent/telvanta-runtime"));
    // No lock can be made in a folder that does not exist; the answer is then false, and the
    // program may start.
    EXPECT_FALSE(nowhere.IsAnotherCopyRunning());
}
