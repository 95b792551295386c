// A day of the program's own roads, shortened, with the event loop watched throughout: the
// program started as it starts for the user (its application object opened on settings of two
// locations, the book FOLDER, a bus of its own), then round after round a dial to a simulated
// modem and its hang-up, a card's name edited, a burst of cards added or removed, a location
// switch, the settings saved, and the Phone Book and Preferences windows opened and closed.
// A timer on the event loop fires every 50 ms; each time it came more than 50 ms late the loop
// was held, and the stall is put down to the road that ran last. Printed at the end: how late
// the timer came (median, p99, largest), the stalls over 50 ms by road, and the longest.
// Make the book with bench/make_address_book.py --collections 2 20000 FOLDER.
//     bench_EventLoopDayBench FOLDER [SECONDS]        (SECONDS, 120 unless given, also
//                                                       from $TELVANTA_BENCH_SECONDS)
#include "AddressBookBenchWorld.h"

#include "app/LocationSwitching.h"
#include "app/MainApp.h"
#include "app/SubsystemInstall.h"
#include "dialing/CallControl.h"
#include "prefswindow/PreferencesWD.h"
#include "shell/Menu.h"
#include "support/PrivateBus.h"
#include "support/SimulatedModem.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <map>
#include <thread>

using namespace BookBench;

namespace {

constexpr int ProbeMs = 50;

// The road that ran last, and what the probe saw of the loop.
struct Watch {
    const char* road = "start";
    Clock::time_point lastTick;
    std::vector<double> late; // how late each tick came, in ms
    struct Stalls {
        int count = 0;
        double total = 0;
        double longest = 0;
    };
    std::map<std::string, Stalls> byRoad;
    double longest = 0;
    std::string longestRoad;
    // The time each road's own call held the loop, longest first.
    std::map<std::string, double> longestCall;

    void Tick()
    {
        const Clock::time_point now = Clock::now();
        const double held = std::chrono::duration<double, std::milli>(now - lastTick).count() - ProbeMs;
        lastTick = now;
        late.push_back(std::max(0.0, held));
        if (held <= ProbeMs)
            return;
        Stalls& stalls = byRoad[road];
        ++stalls.count;
        stalls.total += held;
        stalls.longest = std::max(stalls.longest, held);
        if (held > longest) {
            longest = held;
            longestRoad = road;
        }
    }

    // Runs one road's call on the loop and notes how long it held it.
    template <typename Work>
    void Run(const char* name, Work&& work)
    {
        road = name;
        const double ms = TimeMs(work);
        longestCall[name] = std::max(longestCall[name], ms);
    }
};
Watch watch;

void RunLoopFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool RunLoopUntil(const std::function<bool()>& done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

// What another program does (a contacts program saving cards) runs on a thread of its own
// while the loop goes on, as it would in that program: only what the program does with the
// change is put down to the road.
void OutsideTheProgram(const char* name, const std::function<void()>& work)
{
    watch.road = name;
    std::atomic<bool> done{false};
    std::thread other([&] {
        work();
        done = true;
    });
    RunLoopUntil([&] { return done.load(); }, 60000);
    other.join();
}

QByteArray Card(int number)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:event-loop-day-" + QByteArray::number(number)
        + "\r\nN:Burst;Card " + QByteArray::number(number) + ";;;\r\nFN:Card Burst\r\nTEL;TYPE=CELL:+49 30 "
        + QByteArray::number(2000000 + number) + "\r\nEND:VCARD\r\n";
}

// Two locations on the modem, written as a user's earlier run left them.
void StoreSettings(const QString& port)
{
    Preferences::CreateDefault();
    const LocationRef second = Preferences::Locations.at(0)->Duplicate();
    second->LocationName = QStringLiteral("Office");
    Preferences::Locations.append(second);
    for (const LocationRef& location : Preferences::Locations) {
        location->modemPort = 2;
        location->modemPortName = port;
        location->LogCalls = false;
        location->pauseiTunesIfPlaying = false;
        location->awayiChatIfConnected = false;
    }
    Preferences::mainWDOpen = true;
    Preferences::Save();
    AppGlobals::isFirstRun = false;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void Report(int rounds, double seconds)
{
    std::printf("\n%d rounds in %.0f s; the probe timer (every %d ms) came late by:\n", rounds, seconds,
                ProbeMs);
    std::printf("  median %.1f ms, p99 %.1f ms, largest %.1f ms, %zu ticks\n", Percentile(watch.late, 0.5),
                Percentile(watch.late, 0.99), Percentile(watch.late, 1.0), watch.late.size());
    int stalls = 0;
    for (const auto& [road, s] : watch.byRoad)
        stalls += s.count;
    std::printf("stalls over %d ms: %d; longest %.0f ms, after \"%s\"\n", ProbeMs, stalls, watch.longest,
                watch.longestRoad.c_str());
    std::printf("  %-22s %7s %10s %10s %14s\n", "road", "stalls", "longest", "total", "longest call");
    for (const auto& [road, longest] : watch.longestCall) {
        const Watch::Stalls s = watch.byRoad.count(road) ? watch.byRoad.at(road) : Watch::Stalls{};
        std::printf("  %-22s %7d %7.0f ms %7.0f ms %11.1f ms\n", road.c_str(), s.count, s.longest, s.total,
                    longest);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    int seconds = qEnvironmentVariableIntValue("TELVANTA_BENCH_SECONDS");
    if (argc > 2)
        seconds = std::atoi(argv[2]);
    if (seconds <= 0)
        seconds = 120;
    QTemporaryDir instances;
    PrivateBus bus;
    if (!bus.IsRunning()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toLocal8Bit());
    QApplication app(argc, argv);
    Bundle::SetAppPath(QStringLiteral(TELVANTA_APP_DIR));
    QStringList files = CardFiles(environment.book);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no cards in %s\n", qPrintable(environment.book));
        return 1;
    }
    const QString burstFolder = QFileInfo(files.constLast()).absolutePath();

    SimulatedModem modem;
    qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
    modem.Answer("AT&F", {"OK\r\n"});
    modem.Answer("ATD", {});
    modem.Answer("\x1b", {"NO CARRIER\r\n"});
    modem.Answer("ATH", {"OK\r\n"});
    StoreSettings(modem.PortPath());

    InstallSubsystems();
    MainApp::Platform platform;
    platform.instanceDirectory = instances.path();
    platform.NewStatusItem = [] { return std::make_unique<HeldStatusItem>(); };
    MainApp mainApp(Menu::Shared(), platform);
    const Clock::time_point opened = Clock::now();
    watch.Run("start", [&] { mainApp.Open(); });
    RunLoopFor(2000);
    std::printf("%lld card files; the program opened in %.0f ms; running for %d s\n", qlonglong(files.size()),
                MsSince(opened), seconds);
    std::fflush(stdout);

    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [] { watch.Tick(); });
    watch.lastTick = Clock::now();
    probe.start(ProbeMs);

    const Clock::time_point start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    int round = 0;
    bool burstIn = false;
    int failedDials = 0;
    for (; elapsed() < seconds; ++round) {
        // A call: the dial, the modem's silence, the user's hang-up.
        modem.ClearReceived();
        watch.Run("dial", [] { Globals::DialNumber(QStringLiteral("Bench"), QStringLiteral("5550100")); });
        if (!RunLoopUntil([&] { return modem.Received().contains("ATDT"); }, 10000))
            ++failedDials;
        RunLoopFor(300);
        watch.Run("hang-up", [] { Globals::HangUpPhone(); });
        RunLoopUntil([] { return !Globals::ModemBusy(); }, 10000);
        RunLoopFor(300);

        // A card's name edited (and back the next time), as a contacts program saves it.
        const QString& path = files[(qsizetype(round) * 7919) % files.size()];
        OutsideTheProgram("card edited", [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            QByteArray data = file.readAll();
            file.close();
            const qsizetype name = data.indexOf("\nN:");
            if (name < 0)
                return;
            if (data.mid(name + 3, 7) == "Edited ")
                data.remove(name + 3, 7);
            else
                data.insert(name + 3, "Edited ");
            WriteFile(path, data);
        });
        RunLoopFor(1500);

        // Every fifth round a burst of 500 cards, added, and removed the next time.
        if (round % 5 == 4) {
            OutsideTheProgram("burst of 500 cards", [&] {
                for (int i = 0; i < 500; ++i) {
                    const QString card = burstFolder + QStringLiteral("/event-loop-day-%1.vcf").arg(i);
                    if (burstIn)
                        QFile::remove(card);
                    else
                        WriteFile(card, Card(i));
                }
            });
            burstIn = !burstIn;
            RunLoopFor(3000);
        }

        watch.Run("location switch", [] { Globals::ActivateLocation((Preferences::cl + 1) % 2); });
        RunLoopFor(300);
        watch.Run("settings saved", [] { Preferences::Save(); });
        RunLoopFor(300);

        watch.Run("Preferences window", [] { PreferencesWD::Show(); });
        RunLoopFor(500);
        watch.Run("Preferences window", [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (qobject_cast<PreferencesWD*>(window))
                    window->close();
            }
        });
        RunLoopFor(300);
        watch.Run("Phone Book window", [] {
            if (PhoneBookPlainWD* window = PhoneBookPlainWD::Instance())
                window->close();
        });
        RunLoopFor(500);
        watch.Run("Phone Book window", [] { PhoneBookPlainWD::Show(); });
        RunLoopFor(500);
        watch.road = "idle";
        RunLoopFor(500);
    }
    probe.stop();
    Report(round, elapsed());
    if (failedDials)
        std::printf("%d dials did not reach the modem\n", failedDials);
    if (burstIn) {
        for (int i = 0; i < 500; ++i)
            QFile::remove(burstFolder + QStringLiteral("/event-loop-day-%1.vcf").arg(i));
    }
    Globals::HangUpPhone();
    return 0;
}
