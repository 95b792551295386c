// What a port opening spends on the locks of other programs: the look for their locks under
// every name of the device and the taking of the program's own lock, with a lock folder that
// other users filled with 0, 3,000 and 20,000 names that lead nowhere in /dev (/run/lock is
// writable by every user), and with /dev as the system has it or, where the bench may write
// there, with 1,000 links more, as a desktop's /dev/char and /dev/disk hold them: the names
// looked for are those of the paths in /dev that lead to the device, so the cost follows the
// size of /dev, not that of the lock folder. The port's opening runs on the event loop: it
// should cost under 10 ms.
#include "platform/serial/OwnPortLock.h"
#include "platform/serial/PortLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock folder of the bench's own, holding count names as others lay them: lock files of
// ports this computer does not have, in the device-path form ("LCK..pts_91234") and the
// bare form ("LCK..junk-4711").
class CrowdedFolder {
public:
    explicit CrowdedFolder(int count)
    {
        ::setenv("TELVANTA_LOCK_DIRS", QFile::encodeName(folder.path()).constData(), 1);
        for (int i = 0; i < count; ++i) {
            const QByteArray name = QFile::encodeName(folder.path())
                                    + (i % 2 ? "/LCK..pts_" + QByteArray::number(90000 + i)
                                             : "/LCK..junk-" + QByteArray::number(i));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::write(fd, "      4242\n", 11);
                ::close(fd);
            }
        }
    }
    ~CrowdedFolder() { ::unsetenv("TELVANTA_LOCK_DIRS"); }

private:
    QTemporaryDir folder;
};

// A folder of root's in /dev with count links to /dev/null, as udev lays them ("../null"),
// removed again at the end; nothing where /dev cannot be written.
class CrowdedDev {
public:
    explicit CrowdedDev(int count)
    {
        if (count == 0 || ::mkdir(path.constData(), 0755) != 0)
            return;
        made = true;
        for (int i = 0; i < count; ++i)
            ::symlink("../null", (path + "/link-" + QByteArray::number(i)).constData());
    }
    ~CrowdedDev()
    {
        if (made)
            QDir(QFile::decodeName(path)).removeRecursively();
    }
    bool made = false;

private:
    QByteArray path = "/dev/telvanta-bench-" + QByteArray::number(::getpid());
};

// A pseudo-terminal stands in for the modem's port: /dev/pts/N, whose base-name lock is
// "LCK..N".
class Port {
public:
    Port()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~Port()
    {
        ::close(master);
        ::close(slave);
    }
    QString path;

private:
    int master = -1;
    int slave = -1;
};

void BM_LookForOtherProgramsLocks(benchmark::State& state)
{
    const CrowdedFolder folder(int(state.range(0)));
    const CrowdedDev dev(int(state.range(1)));
    if (state.range(1) != 0 && !dev.made)
        state.SkipWithError("/dev cannot be written here");
    const Port port;
    for (auto _ : state)
        benchmark::DoNotOptimize(PortLock::HeldByOther(port.path));
}

void BM_LockThePortAsAnOpeningDoes(benchmark::State& state)
{
    const CrowdedFolder folder(int(state.range(0)));
    const CrowdedDev dev(int(state.range(1)));
    if (state.range(1) != 0 && !dev.made)
        state.SkipWithError("/dev cannot be written here");
    const Port port;
    for (auto _ : state) {
        OwnPortLock lock;
        if (PortLock::HeldByOther(port.path) || PortLock::LeftBehind(port.path) || lock.Take(port.path))
            state.SkipWithError("the port counts as locked");
        lock.Release();
    }
}

} // namespace

BENCHMARK(BM_LookForOtherProgramsLocks)
    ->ArgsProduct({{0, 3000, 20000}, {0, 1000}})
    ->ArgNames({"names", "devLinks"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockThePortAsAnOpeningDoes)
    ->ArgsProduct({{0, 3000, 20000}, {0, 1000}})
    ->ArgNames({"names", "devLinks"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
