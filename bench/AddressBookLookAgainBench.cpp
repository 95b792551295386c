// A large address book whose folders are looked at again every 10 seconds, as on a network
// file system (here every folder is taken to lie on NFS), or past the inotify watch limit.
// First each look on its own, one card changed before it: on the event loop, as before a
// dial, and on a thread aside, as the timer runs it (the event loop's longest pause and CPU
// meanwhile). Then what the looks cost while the program idles with the Phone Book window
// open and the status menu built.
// IDLE_SECONDS (20 unless given) of idling measure the CPU, as many more the pauses.
//     bench_AddressBookLookAgainBench FOLDER [IDLE_SECONDS]
#include "AddressBookBenchWorld.h"

#include "platform/files/DirectoryWatch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace BookBench;

namespace {

QString OnNfs(const QString&)
{
    return QStringLiteral("NFS");
}

// CPU time of the calling thread alone, in ms.
double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Ticks every few ms on the event loop: the longest time between two ticks is the longest
// the event loop was kept from its work.
class PauseGauge {
public:
    PauseGauge()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(2);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
    }

    void Start()
    {
        m_longest = 0;
        m_since.start();
        m_ticker.start();
    }

    double Stop()
    {
        m_ticker.stop();
        return std::max(m_longest, m_since.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    double m_longest = 0;
};

void RunEventLoopFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Writes the card file again one byte longer, as an editor's save would.
bool Touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write("\n") == 1;
}

} // namespace

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    QApplication app(argc, argv);
    DirectoryWatch::Use(&OnNfs);
    const QStringList files = CardFiles(environment.book);
    if (files.isEmpty())
        return 1;
    std::printf("%lld card files, every folder looked at again every %lld s\n", qlonglong(files.size()),
                qlonglong(std::chrono::seconds(DirectoryWatch::LookAgainInterval).count()));

    // Each look on its own, of a watch of the book's folder and its collections like the
    // program's, before the program is there.
    {
        DirectoryWatch watch(environment.book);
        QStringList collections = QDir(environment.book).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        watch.WatchSubfolders(std::set<QString>(collections.cbegin(), collections.cend()));
        std::vector<double> onTheLoop, pauses, handedOver, loopCpu;
        // Looks aside until its findings are announced, once the last look is over; the
        // gauge's ticks, when it runs, cost the event loop CPU of their own.
        const auto lookAside = [&watch](PauseGauge* gauge) {
            ProcessEvents();
            QEventLoop loop;
            QObject::connect(&watch, &DirectoryWatch::Changed, &loop, &QEventLoop::quit);
            QTimer::singleShot(std::chrono::minutes(1), &loop, [] {
                std::fprintf(stderr, "the look's findings did not come\n");
                std::exit(1);
            });
            const double cpuBefore = ThreadCpuMs();
            const Clock::time_point start = Clock::now();
            if (gauge)
                gauge->Start();
            watch.LookAgainAside();
            loop.exec();
            return std::make_pair(MsSince(start), ThreadCpuMs() - cpuBefore);
        };
        // What the event loop's pauses are without any look, on this machine at this time.
        {
            PauseGauge gauge;
            gauge.Start();
            RunEventLoopFor(std::chrono::seconds(2));
            Print("no look: longest pause of the event loop", gauge.Stop());
        }
        for (int round = 0; round < 7; ++round) {
            const qsizetype at = (files.size() / 7) * round;
            if (!Touch(files[at]))
                return 1;
            onTheLoop.push_back(TimeMs([&] { watch.LookAgain(); }));
            if (!Touch(files[at + 1]))
                return 1;
            PauseGauge gauge;
            handedOver.push_back(lookAside(&gauge).first);
            pauses.push_back(gauge.Stop());
            if (!Touch(files[at + 2]))
                return 1;
            loopCpu.push_back(lookAside(nullptr).second);
        }
        PrintRuns("a look on the event loop (before a dial)", onTheLoop);
        PrintRuns("a look aside: until its findings are in", handedOver);
        PrintRuns("a look aside: longest pause of the event loop", pauses);
        PrintRuns("a look aside: the event loop's CPU", loopCpu);
    }

    // The program idle with the window open and the menu built: the timer's looks alone.
    InstallProgram();
    PhoneBookPlainWD::Show();
    QCoreApplication::processEvents();
    Globals::RefreshABmenu();
    ProcessEvents();
    // The CPU first, then the pauses: the gauge's ticks cost the event loop CPU of their own.
    const double mainBefore = ThreadCpuMs(), processBefore = ProcessCpuMs();
    RunEventLoopFor(std::chrono::seconds(idleSeconds));
    const double perMinute = 60.0 / idleSeconds;
    Print("idle: the event loop's CPU a minute", (ThreadCpuMs() - mainBefore) * perMinute);
    Print("idle: the whole program's CPU a minute", (ProcessCpuMs() - processBefore) * perMinute);
    PauseGauge gauge;
    gauge.Start();
    RunEventLoopFor(std::chrono::seconds(idleSeconds));
    Print("idle: longest pause of the event loop", gauge.Stop());
    PrintMemory();
    return Finish();
}
