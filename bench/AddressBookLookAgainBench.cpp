// A large address book whose folders are looked at again every 10 seconds, as on a network
// file system (here every folder is taken to lie on NFS), or past the inotify watch limit.
// First each look on its own, one card changed before it: on the event loop, as before a
// dial, and on a thread aside, as the timer runs it (the event loop's longest pause and CPU
// meanwhile). Then what the looks cost while the program idles with the Phone Book window
// open and the status menu built.
//     bench_AddressBookLookAgainBench FOLDER [IDLE_SECONDS]
#include "AddressBookBenchWorld.h"

#include "platform/DirectoryWatch.h"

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
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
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
        int announced = 0;
        QObject::connect(&watch, &DirectoryWatch::Changed, [&announced] { ++announced; });
        std::vector<double> onTheLoop, pauses, loopCpu, handedOver;
        for (int round = 0; round < 7; ++round) {
            if (!Touch(files[(files.size() / 7) * round]))
                return 1;
            onTheLoop.push_back(TimeMs([&] { watch.LookAgain(); }));

            if (!Touch(files[(files.size() / 7) * round + 1]))
                return 1;
            PauseGauge gauge;
            announced = 0;
            const double cpuBefore = ThreadCpuMs();
            const Clock::time_point start = Clock::now();
            gauge.Start();
            watch.LookAgainAside();
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (announced > 0)
                    loop.quit();
            });
            poll.start(1);
            loop.exec();
            handedOver.push_back(MsSince(start));
            pauses.push_back(gauge.Stop());
            loopCpu.push_back(ThreadCpuMs() - cpuBefore);
        }
        PrintRuns("a look on the event loop (before a dial)", onTheLoop);
        PrintRuns("a look aside: longest pause of the event loop", pauses);
        PrintRuns("a look aside: the event loop's CPU meanwhile", loopCpu);
        PrintRuns("a look aside: until its findings are in", handedOver);
    }

    // The program idle with the window open and the menu built: the timer's looks alone.
    InstallProgram();
    PhoneBookPlainWD::Show();
    QCoreApplication::processEvents();
    Globals::RefreshABmenu();
    ProcessEvents();
    PauseGauge gauge;
    const double mainBefore = ThreadCpuMs(), processBefore = ProcessCpuMs();
    gauge.Start();
    RunEventLoopFor(std::chrono::seconds(idleSeconds));
    const double longest = gauge.Stop();
    const double perMinute = 60.0 / idleSeconds;
    Print("idle: the event loop's CPU a minute", (ThreadCpuMs() - mainBefore) * perMinute);
    Print("idle: the whole program's CPU a minute", (ProcessCpuMs() - processBefore) * perMinute);
    Print("idle: longest pause of the event loop", longest);
    PrintMemory();
    return Finish();
}
