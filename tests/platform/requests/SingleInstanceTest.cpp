#include "platform/requests/SingleInstance.h"

#include "support/FolderModes.h"
#include "support/OtherUser.h"
#include "support/ScopedEnvironment.h"
#include "support/StandardErrorCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kIdentifier = QStringLiteral("com.velnorware.telvanta");
constexpr auto Taken = SingleInstance::Delivery::Taken;
constexpr auto NotTaken = SingleInstance::Delivery::NotTaken;
constexpr auto NotOurs = SingleInstance::Delivery::NotOurs;
constexpr auto NoListener = SingleInstance::Delivery::NoListener;
const QByteArray kLink = "telvanta://com.velnorware.telvanta?action=dial&name=Ann&phone=5551234";

using FolderModes::MakeFolder;
using FolderModes::ModeOf;

// Leaves the lock of a copy that died without releasing it: a child process takes the
// lock and ends at once, so the file names a process that no longer exists.
void LeaveLockOfDeadCopy(const QString& lockPath)
{
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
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
    running.TakeMessages();
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    SingleInstance later(kIdentifier, runtime.path());
    ASSERT_TRUE(later.IsAnotherCopyRunning());

    const QString prefix = "telvanta://com.velnorware.telvanta?action=ask&phone=1&name=";
    const QStringList links = {
        QStringLiteral("telvanta://com.velnorware.telvanta?action=ask&name=Zoë&phone=%2B44"),
        prefix + "two\nlines\r\nand a \\n that is text",
        prefix + QString(200 * 1024, 'x'),
    };
    for (const QString& link : links) {
        ASSERT_EQ(later.SendMessage(link), Taken);
        ASSERT_TRUE(received.count() == 1 || received.wait(5000)) << "a taken link is carried out";
        EXPECT_EQ(received.takeFirst().at(0).toString(), link);
    }
    EXPECT_EQ(later.SendMessage(prefix + QString(2 * 1024 * 1024, 'x')), NotTaken)
        << "more than a running copy takes";
}

// The running copy's side of the exchange, driven line by line as a launch would.
class HandOverPeer {
public:
    explicit HandOverPeer(const QTemporaryDir& runtime)
    {
        socket.connectToServer(runtime.filePath(kIdentifier + ".socket"));
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    void Write(const QByteArray& bytes)
    {
        socket.write(bytes);
        EXPECT_TRUE(socket.waitForBytesWritten(5000));
    }
    // The next line of the copy's answer; empty when none comes in time.
    QByteArray Answer()
    {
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
    QTest::qWait(100);
    EXPECT_EQ(received.count(), 0) << "not before the launch confirms";
    peer.Write("go\ntelvanta://tw");
    ASSERT_TRUE(received.wait(5000));
    peer.Write("o\n");
    EXPECT_EQ(peer.Answer(), "ok\n");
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
    QTimer::singleShot(3000, &running, [&] { running.TakeMessages(); });
    SingleInstance later(kIdentifier, runtime.path());
    ASSERT_TRUE(later.IsAnotherCopyRunning());
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(later.SendMessage("telvanta://later"), Taken);
    EXPECT_GE(waited.elapsed(), 2000);
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toString(), "telvanta://later");

    // The link held the whole time is offered now, and goes only with its confirmation.
    while (peer.socket.canReadLine() || peer.socket.waitForReadyRead(100)) {
        const QByteArray line = peer.socket.readLine();
        if (line == "ok\n")
            break;
        ASSERT_EQ(line, "wait\n");
    }
    EXPECT_EQ(received.count(), 0);
    peer.Write("go\n");
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.takeFirst().at(0).toString(), "telvanta://held");
}

TEST(SingleInstance, ALaunchReachesACopyThatListensAMomentAfterTakingTheLock)
{
    QTemporaryDir runtime;
    // The lock is held, but nothing listens yet: the file a copy that died left at the
    // socket's path is still there, to be replaced.
    auto starting = std::make_unique<QLockFile>(runtime.filePath(kIdentifier + ".lock"));
    ASSERT_TRUE(starting->tryLock(0));
    QFile leftover(runtime.filePath(kIdentifier + ".socket"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance running(kIdentifier, runtime.path());
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    QTimer::singleShot(500, &running, [&] {
        starting.reset();
        ASSERT_FALSE(running.IsAnotherCopyRunning());
        running.TakeMessages();
    });
    SingleInstance later(kIdentifier, runtime.path());
    ASSERT_TRUE(later.IsAnotherCopyRunning());

    EXPECT_EQ(later.SendMessage("reopen"), Taken);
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
        ASSERT_TRUE(copy.listen(runtime.filePath(kIdentifier + ".socket")));
        QObject::connect(&copy, &QLocalServer::newConnection, &copy, [&] {
            while (QLocalSocket* socket = copy.nextPendingConnection())
                c.take(socket);
        });
        SingleInstance later(kIdentifier, runtime.path());
        ASSERT_TRUE(later.IsAnotherCopyRunning());

        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(later.SendMessage(QStringLiteral("reopen")), NotTaken);
        EXPECT_LT(waited.elapsed(), 5000) << "a launch gives up on a copy that does not answer";
    }
}

TEST(SingleInstance, NoRunningCopyTakesNoMessage)
{
    QTemporaryDir runtime;
    SingleInstance alone(kIdentifier, runtime.path());
    EXPECT_EQ(alone.SendMessage(QStringLiteral("telvanta://x")), NoListener);
    EXPECT_TRUE(alone.RunsAlone());
}

TEST(SingleInstance, LockAndSocketLeftByADeadCopyAreTakenOver)
{
    QTemporaryDir runtime;
    LeaveLockOfDeadCopy(runtime.filePath(kIdentifier + ".lock"));
    // The dead copy's socket file is still there too.
    QFile leftover(runtime.filePath(kIdentifier + ".socket"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance restarted(kIdentifier, runtime.path());
    EXPECT_FALSE(restarted.IsAnotherCopyRunning());
    QSignalSpy received(&restarted, &SingleInstance::MessageReceived);
    SingleInstance later(kIdentifier, runtime.path());
    EXPECT_TRUE(later.IsAnotherCopyRunning());
    restarted.TakeMessages();
    ASSERT_EQ(later.SendMessage(QStringLiteral("telvanta://again")), Taken);
    EXPECT_TRUE(received.count() == 1 || received.wait(5000));
}

// Whatever a crash, a power cut or a full disk left in the lock file, the lock of a copy
// that no longer runs is free: the file's text plays no part, only whether a live process
// holds the lock.
TEST(SingleInstance, ALockFileThatNoLiveCopyHoldsIsTakenWhateverItHolds)
{
    const struct {
        const char* file;
        QByteArray contents;
    } cases[] = {
        {"empty", ""},
        {"garbled", QByteArray("\x00\xff\x13garbage\n\n", 12)},
        {"half written", "12"},
        {"naming a live process",
         QByteArray::number(::getpid()) + "\nTelvanta\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"naming a process that ended", "999999999\nTelvanta\nelsewhere\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir runtime;
        QFile lock(runtime.filePath(kIdentifier + ".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        ASSERT_EQ(lock.write(c.contents), c.contents.size());
        lock.close();

        SingleInstance restarted(kIdentifier, runtime.path());
        EXPECT_FALSE(restarted.IsAnotherCopyRunning());
        EXPECT_FALSE(restarted.RunsAlone()) << "it holds the lock";
        restarted.TakeMessages();
        QSignalSpy received(&restarted, &SingleInstance::MessageReceived);
        SingleInstance later(kIdentifier, runtime.path());
        EXPECT_TRUE(later.IsAnotherCopyRunning());
        ASSERT_EQ(later.SendMessage(QString::fromUtf8(kLink)), Taken);
        EXPECT_TRUE(received.count() == 1 || received.wait(5000));
    }
}

// A lock file the user cannot open (a folder, a symbolic link, as a file of root's left by
// "sudo -E" would be) does not make every start a copy of its own: the copies step around
// it to the next name in the same folder, in the same order, and still find each other.
TEST(SingleInstance, ALockFileThatCannotBeOpenedIsSteppedAround)
{
    const struct {
        const char* what;
        int blocked;
        bool asLink;
    } cases[] = {
        {"a folder at the lock's name", 1, false},
        {"a symbolic link at the lock's name", 1, true},
        {"folders at the first two names", 2, false},
    };
    const QStringList names = {kIdentifier + ".lock", kIdentifier + "-2.lock", kIdentifier + "-3.lock"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        for (int i = 0; i < c.blocked; ++i) {
            if (c.asLink)
                ASSERT_TRUE(QFile::link(runtime.filePath("elsewhere"), runtime.filePath(names.at(i))));
            else
                ASSERT_TRUE(QDir(runtime.path()).mkdir(names.at(i)));
        }
        StandardErrorCapture errors;
        SingleInstance running(kIdentifier, runtime.path());
        EXPECT_FALSE(running.IsAnotherCopyRunning());
        EXPECT_FALSE(running.RunsAlone());
        EXPECT_TRUE(running.LockProblem().isEmpty());
        EXPECT_TRUE(QFileInfo(runtime.filePath(names.at(c.blocked))).isFile());
        running.TakeMessages();
        QSignalSpy received(&running, &SingleInstance::MessageReceived);

        for (int later = 0; later < 2; ++later) {
            SingleInstance launch(kIdentifier, runtime.path());
            EXPECT_TRUE(launch.IsAnotherCopyRunning());
            ASSERT_EQ(launch.SendMessage(QString::fromUtf8(kLink)), Taken);
            EXPECT_TRUE(received.count() == later + 1 || received.wait(5000));
        }
        EXPECT_FALSE(QFileInfo::exists(runtime.filePath("elsewhere"))) << "the link was not followed";
        const QString told = errors.Text();
        EXPECT_TRUE(told.contains(runtime.filePath(names.at(0)) + " cannot be opened")) << told.toStdString();
        EXPECT_FALSE(told.contains("runs on its own")) << told.toStdString();
    }
}

// Where none of the lock's names serves, the copy runs on its own and says why, naming each.
TEST(SingleInstance, WhereNoLockNameServesTheCopyRunsOnItsOwnAndSaysWhy)
{
    QTemporaryDir runtime;
    const QStringList names = {kIdentifier + ".lock", kIdentifier + "-2.lock", kIdentifier + "-3.lock"};
    for (const QString& name : names)
        ASSERT_TRUE(QDir(runtime.path()).mkdir(name));
    StandardErrorCapture errors;
    SingleInstance copy(kIdentifier, runtime.path());
    EXPECT_FALSE(copy.IsAnotherCopyRunning());
    EXPECT_TRUE(copy.RunsAlone());
    for (const QString& name : names)
        EXPECT_TRUE(copy.LockProblem().contains(runtime.filePath(name))) << copy.LockProblem().toStdString();
    EXPECT_TRUE(errors.Text().contains("runs on its own"));
}

TEST(SingleInstance, UnwritableFolderDoesNotRefuseTheStart)
{
    StandardErrorCapture errors;
    SingleInstance nowhere(kIdentifier, QStringLiteral("/nonexistent/telvanta-runtime"));
    EXPECT_FALSE(nowhere.IsAnotherCopyRunning());
    EXPECT_TRUE(nowhere.RunsAlone());
    EXPECT_TRUE(errors.Text().contains("runs on its own"));
}

// The socket's address holds 108 bytes. A runtime folder far down a long temporary folder
// still gets its links; where the socket cannot be made at all, the copy says so, and a
// later launch finds no listener and keeps its link, to carry it out itself.
TEST(SingleInstance, WhereTheSocketCannotBeMadeALaterLaunchKeepsItsLink)
{
    QTemporaryDir parent;
    const QString longFolder = parent.filePath(QString(120, 'd'));
    ASSERT_TRUE(MakeFolder(longFolder, 0700));
    const QString runtime = longFolder + "/telvanta-1000";
    ASSERT_GT(QFile::encodeName(runtime + "/" + kIdentifier + ".socket").size(), 108);
    {
        SingleInstance running(kIdentifier, runtime);
        ASSERT_FALSE(running.IsAnotherCopyRunning());
        running.TakeMessages();
        QSignalSpy received(&running, &SingleInstance::MessageReceived);
        SingleInstance later(kIdentifier, runtime);
        ASSERT_TRUE(later.IsAnotherCopyRunning());
        EXPECT_EQ(later.SendMessage(QString::fromUtf8(kLink)), Taken);
        EXPECT_TRUE(received.count() == 1 || received.wait(5000));
    }

    // Something that is no socket and cannot be removed stands at the socket's name.
    ASSERT_TRUE(QDir(runtime).mkdir(kIdentifier + ".socket"));
    StandardErrorCapture errors;
    SingleInstance running(kIdentifier, runtime);
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    running.TakeMessages();
    QSignalSpy received(&running, &SingleInstance::MessageReceived);
    SingleInstance later(kIdentifier, runtime);
    ASSERT_TRUE(later.IsAnotherCopyRunning());
    EXPECT_EQ(later.SendMessage(QString::fromUtf8(kLink)), NoListener);
    EXPECT_TRUE(later.RunsAlone());
    EXPECT_FALSE(later.IsAnotherCopyRunning()) << "from then on it is the only copy it knows";
    const QString told = errors.Text();
    EXPECT_EQ(told.count("no socket can be made"), 1) << told.toStdString();
    EXPECT_TRUE(told.contains("no copy listens")) << told.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
}

// Another user who may write to the folder that holds the runtime folder swaps it, again
// and again, for a symbolic link to another folder of the user's. Copies that start
// meanwhile make their lock and socket in the folder they checked, or run on their own;
// never in the folder the link leads to.
TEST(SingleInstance, ARuntimeFolderSwappedForALinkIsNotFollowed)
{
    QTemporaryDir parent;
    const QString runtime = parent.filePath("runtime");
    const QString link = parent.filePath("link");
    const QString usersOther = parent.filePath("other");
    ASSERT_TRUE(MakeFolder(runtime, 0700) && MakeFolder(usersOther, 0700) && QFile::link(usersOther, link));
    const QByteArray runtimeName = QFile::encodeName(runtime);
    const QByteArray linkName = QFile::encodeName(link);
    std::atomic<bool> swapping{true};
    // The folder and the link trade places, each time at one stroke.
    std::thread swapper([&] {
        while (swapping)
            ::renameat2(AT_FDCWD, runtimeName.constData(), AT_FDCWD, linkName.constData(), RENAME_EXCHANGE);
    });
    StandardErrorCapture errors;
    int onTheirOwn = 0;
    for (int start = 0; start < 1000; ++start) {
        SingleInstance copy(kIdentifier, runtime);
        copy.IsAnotherCopyRunning();
        onTheirOwn += copy.RunsAlone() ? 1 : 0;
    }
    swapping = false;
    swapper.join();
    EXPECT_GT(onTheirOwn, 0) << "copies found the link";
    const QStringList landed =
        QDir(usersOther).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    EXPECT_TRUE(landed.isEmpty()) << landed.join(' ').toStdString();
}

TEST(SingleInstance, TheSessionsRuntimeFolderIsUsedOnlyWherePrivate)
{
    QTemporaryDir temporary;
    ScopedEnvironment environment;
    environment.Set("TMPDIR", QFile::encodeName(temporary.path()));
    const QString fallback = temporary.filePath(QStringLiteral("telvanta-%1").arg(::geteuid()));
    const QString privateOne = temporary.filePath("private");
    const QString open = temporary.filePath("open");
    const QString link = temporary.filePath("link");
    ASSERT_TRUE(MakeFolder(privateOne, 0700) && MakeFolder(open, 0755) && QFile::link(privateOne, link));
    struct Case {
        const char* runtime;
        std::optional<QString> variable;
        QString expected;
    };
    const Case cases[] = {
        {"unset", std::nullopt, fallback},
        {"private", privateOne, privateOne},
        {"readable by all", open, fallback},
        {"a symbolic link", link, fallback},
        {"relative", QStringLiteral("run/user"), fallback},
        {"missing", temporary.filePath("missing"), temporary.filePath("missing")},
        {"missing, and its parent too", temporary.filePath("none/run"), fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime);
        ScopedEnvironment runtime;
        if (c.variable)
            runtime.Set("XDG_RUNTIME_DIR", QFile::encodeName(*c.variable));
        else
            runtime.Unset("XDG_RUNTIME_DIR");
        EXPECT_EQ(SingleInstance::DefaultDirectory(), c.expected);
    }
    EXPECT_EQ(ModeOf(temporary.filePath("missing")), 0700u) << "made for the user alone";

    // The folder of its own is made at the first start, for the user alone.
    SingleInstance first(kIdentifier, fallback);
    EXPECT_FALSE(first.IsAnotherCopyRunning());
    EXPECT_EQ(ModeOf(fallback), 0700u);
    EXPECT_TRUE(QFile::exists(fallback + "/" + kIdentifier + ".lock"));
    SingleInstance later(kIdentifier, fallback);
    EXPECT_TRUE(later.IsAnotherCopyRunning());
}

TEST(SingleInstance, AFolderThatIsNotPrivateHoldsNoLockAndTakesNoLink)
{
    struct Case {
        const char* folder;
        // Puts it at path, made from a private folder privateOne.
        std::function<bool(const QString& path, const QString& privateOne)> make;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"readable by all", [](const QString& path, const QString&) { return MakeFolder(path, 0755); }},
        {"shared like /tmp", [](const QString& path, const QString&) { return MakeFolder(path, 01777); }},
        {"a symbolic link to a private folder",
         [](const QString& path, const QString& privateOne) { return QFile::link(privateOne, path); }},
        {"another user's",
         [](const QString& path, const QString&) { return MakeFolder(path, 0700) && OtherUser::Own(path); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.needsRoot && !OtherUser::Available())
            continue;
        QTemporaryDir parent;
        const QString privateOne = parent.filePath("private");
        const QString folder = parent.filePath("runtime");
        ASSERT_TRUE(MakeFolder(privateOne, 0700));
        ASSERT_TRUE(c.make(folder, privateOne));

        // Each copy runs on its own, and tells no other.
        SingleInstance first(kIdentifier, folder);
        EXPECT_FALSE(first.IsAnotherCopyRunning());
        first.TakeMessages();
        QSignalSpy received(&first, &SingleInstance::MessageReceived);
        SingleInstance later(kIdentifier, folder);
        EXPECT_FALSE(later.IsAnotherCopyRunning());
        EXPECT_EQ(later.SendMessage(QString::fromUtf8(kLink)), NotOurs);
        QCoreApplication::processEvents();
        EXPECT_EQ(received.count(), 0);
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        EXPECT_TRUE(QDir(privateOne).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    }
}

TEST(SingleInstance, ALinkIsNeverWrittenToAnotherUsersCopy)
{
    if (!OtherUser::Available())
        GTEST_SKIP() << "only root can run a process of another user";
    struct Case {
        const char* where;
        bool theirFolder;
        bool theirSocketFile;
    };
    const Case cases[] = {
        // As in a shared temporary folder, where the other user came first.
        {"the folder, lock and socket are theirs", true, true},
        {"their lock and socket in the user's folder", false, true},
        // Only the far end of the connection tells.
        {"their copy listens on a socket file of the user's", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QTemporaryDir parent;
        const QString folder = parent.filePath("runtime");
        ASSERT_TRUE(MakeFolder(folder, 0700));
        const QString lockPath = folder + "/" + kIdentifier + ".lock";
        const QString socketPath = folder + "/" + kIdentifier + ".socket";
        QLockFile theirLock(lockPath);
        ASSERT_TRUE(theirLock.tryLock(0));
        ASSERT_TRUE(OtherUser::Own(lockPath));
        OtherUserCopy theirs(socketPath);
        ASSERT_TRUE(theirs.Listening());
        if (c.theirSocketFile)
            ASSERT_TRUE(OtherUser::Own(socketPath));
        if (c.theirFolder)
            ASSERT_TRUE(OtherUser::Own(folder));

        SingleInstance launch(kIdentifier, folder);
        EXPECT_EQ(launch.IsAnotherCopyRunning(), !c.theirFolder) << "the lock is held where it is looked at";
        EXPECT_EQ(launch.SendMessage(QString::fromUtf8(kLink)), NotOurs);
        // From then on the launch runs as the only copy: it hands nothing more over.
        EXPECT_FALSE(launch.IsAnotherCopyRunning());
        EXPECT_EQ(launch.SendMessage(QStringLiteral("reopen")), NotOurs);
        EXPECT_EQ(theirs.Transcript().toStdString(), "");
    }
}

TEST(SingleInstance, TheRunningCopyTakesNothingFromAnotherUsersProcess)
{
    if (!OtherUser::Available())
        GTEST_SKIP() << "only root can run a process of another user";
    QTemporaryDir runtime;
    SingleInstance running(kIdentifier, runtime.path());
    ASSERT_FALSE(running.IsAnotherCopyRunning());
    running.TakeMessages();
    QSignalSpy received(&running, &SingleInstance::MessageReceived);

    OtherUserLaunch theirs(runtime.filePath(kIdentifier + ".socket"), kLink);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theirs.Ended(); }, 15000));
    EXPECT_TRUE(theirs.Connected());
    EXPECT_TRUE(theirs.ClosedByTheOtherEnd());
    EXPECT_EQ(theirs.Heard().toStdString(), "") << "no offer, no wait";

    // The copy goes on serving the user's own launches.
    SingleInstance later(kIdentifier, runtime.path());
    ASSERT_TRUE(later.IsAnotherCopyRunning());
    ASSERT_EQ(later.SendMessage(QStringLiteral("reopen")), Taken);
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), "reopen");
}
