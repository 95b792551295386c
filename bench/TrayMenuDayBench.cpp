// A day of the tray menu compressed: a book of 10,000 cards filed as a panel that shows the menu
// itself gets it (a group of 50 letter runs of 200 cards, each filled when first about to show),
// served by ExportedMenu on a bus of the bench's own to a stand-in for a panel: Xfce's, which
// reads the whole menu after every change, or MATE's (PANEL mate), which never asks a submenu to
// fill, so gets every run filled as it first opens the top menu, and reads the whole menu, every
// card, again at each change. CHANGES book changes, as a sync brings them (a card added
// to a run, another one hidden as gone, every tenth change the hidden ones dropped), each
// PACE ms apart; between two changes the panel opens a letter run (the next one, so every run
// is opened and closed many times over) and closes it (MATE's opens and closes the top menu).
// It prints, every 100 changes, the items
// whose numbers the menu holds, the items the panel holds (what it reads), the process's
// resident memory and the heap in use; at the end the cost of a change to the event loop (the
// change made and told: the QMenu's edits and the LayoutUpdated going out), and the longest
// wait of a prober that asks for a property every 2 ms from a thread and connection of its own
// (that bounds the longest step of the loop, the stand-in panel's own reading included, as it
// shares the loop), and the longest wait as the panel first opened the menu. Last, the whole
// menu is read as MATE's panel reads it, by a reader that does not look at the answer, on a
// connection of its own: the prober's longest wait is then the program's own step in a read.
// Then 1, 10 and 100 clients read the whole menu at once for BURST ms, each on a connection of its
// own with one read in flight, as a panel has: the whole reads answered per second, those turned
// away, the event loop's CPU time per read (its thread's, from /proc) and the prober's longest
// wait, which bounds the loop's longest step.
//     bench_TrayMenuDayBench [CHANGES [PACE [PANEL [BURST]]]]   (1000 changes, 150 ms, xfce, 3000)
#include "AddressBookBenchWorld.h"
#include "MainThreadCpu.h"
#include "ProcessMemory.h"
#include "TrayMenuProber.h"

#include "platform/tray/ExportedMenu.h"
#include "support/HeapInUse.h"
#include "support/MateStandInPanel.h"
#include "support/PrivateBus.h"
#include "support/XfceStandInPanel.h"

#include <QAction>
#include <QApplication>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <unistd.h>

using namespace BookBench;

namespace {

constexpr int Runs = 50;
constexpr int CardsPerRun = 200;
const QString MenuPath = QStringLiteral("/MenuBar");

QString RunName(int run) { return QStringLiteral("Run %1").arg(run, 2, 10, QLatin1Char('0')); }

// The group of letter runs, each filled when first about to show, as the status menu fills them.
void FillBook(QMenu& top)
{
    top.addAction(QStringLiteral("Phone Book"));
    auto* everyone = new QMenu(&top);
    QObject::connect(
        everyone, &QMenu::aboutToShow, everyone,
        [everyone] {
            for (int run = 0; run < Runs; ++run) {
                auto* cards = new QMenu(everyone);
                QObject::connect(
                    cards, &QMenu::aboutToShow, cards,
                    [cards, run] {
                        for (int card = 0; card < CardsPerRun; ++card)
                            cards->addAction(QStringLiteral("Card %1").arg(run * CardsPerRun + card));
                    },
                    Qt::SingleShotConnection);
                everyone->addAction(RunName(run))->setMenu(cards);
            }
        },
        Qt::SingleShotConnection);
    top.addAction(QStringLiteral("Everyone"))->setMenu(everyone);
}

// A sync's change: a card comes to a run and another one is gone (hidden, as the status menu
// keeps a gone card's item until the menu next opens); now and then the hidden ones are dropped.
void ChangeBook(QMenu& top, int change)
{
    QMenu* everyone = top.actions().last()->menu();
    QMenu* run = everyone->actions().at((change * 7) % Runs)->menu();
    run->addAction(QStringLiteral("New card %1").arg(change));
    const QList<QAction*> cards = run->actions();
    for (QAction* card : cards) {
        if (card->isVisible()) {
            card->setVisible(false);
            break;
        }
    }
    if (change % 10 != 9)
        return;
    for (QAction* runAction : everyone->actions()) {
        for (QAction* card : runAction->menu()->actions()) {
            if (!card->isVisible())
                delete card;
        }
    }
}

// clients whole readers at once for ms, each with one read in flight.
void WholeReads(const QString& address, const QString& service, int clients, int ms, TrayMenuProber& prober)
{
    QDBusMessage whole = QDBusMessage::createMethodCall(service, MenuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    whole.setArguments({0, -1, QStringList()});
    QList<QDBusConnection> connections;
    for (int client = 0; client < clients; ++client)
        connections.append(QDBusConnection::connectToBus(address, QStringLiteral("bench-whole-%1").arg(client)));
    int answered = 0, turnedAway = 0, inFlight = 0;
    bool asking = true;
    std::function<void(int)> ask = [&](int client) {
        ++inFlight;
        auto* call = new QDBusPendingCallWatcher(connections[client].asyncCall(whole, 60000));
        QObject::connect(call, &QDBusPendingCallWatcher::finished, [&, client, call] {
            call->deleteLater();
            --inFlight;
            ++(call->isError() ? turnedAway : answered);
            if (asking)
                ask(client);
        });
    };
    // The loop's longest step: the longest gap between two turns of a timer due every ms.
    QElapsedTimer sinceTick;
    qint64 longestStepNs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStepNs = std::max(longestStepNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    prober.TakeLongest();
    const double cpuBefore = MainThreadCpuMs(::getpid());
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start(1);
    for (int client = 0; client < clients; ++client)
        ask(client);
    QTest::qWait(ms);
    asking = false;
    tick.stop();
    const int answeredIn = answered;
    const double seconds = double(clock.elapsed()) / 1000;
    const double cpu = MainThreadCpuMs(::getpid()) - cpuBefore;
    QTest::qWaitFor([&] { return inFlight == 0; }, 60000);
    std::printf("%4d clients: %6.1f whole reads/s, %d turned away, %5.2f ms event-loop CPU per read (the"
                " clients' own included), longest step %.1f ms, longest prober wait %.1f ms\n",
                clients, answeredIn / seconds, turnedAway, cpu / std::max(1, answeredIn),
                double(longestStepNs) / 1e6 - 1, prober.TakeLongest());
    for (int client = 0; client < clients; ++client)
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-whole-%1").arg(client));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int pace = argc > 2 ? std::max(0, std::atoi(argv[2])) : 150;
    PrivateBus bus;
    if (!bus.IsRunning()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    QApplication app(argc, argv);
    QDBusConnection program = bus.Connect();
    ExportedMenu exported;
    if (!exported.Register(program, MenuPath)) {
        std::fprintf(stderr, "the menu could not be served on the bus\n");
        return 1;
    }
    QMenu top;
    FillBook(top);
    exported.SetSource(&top);
    const bool mate = argc > 3 && QByteArray(argv[3]) == "mate";
    TrayMenuProber prober(bus.Address(), program.baseService(), MenuPath);
    std::unique_ptr<StandInPanel> standIn;
    if (mate)
        standIn = std::make_unique<MateStandInPanel>(bus.Address(), program.baseService(), MenuPath);
    else
        standIn = std::make_unique<XfceStandInPanel>(bus.Address(), program.baseService(), MenuPath);
    StandInPanel& panel = *standIn;
    prober.TakeLongest();
    panel.Attach();
    const int everyone = panel.Find(QStringLiteral("Everyone"));
    if (!everyone || !panel.Open(everyone)) {
        std::fprintf(stderr, "the panel could not open the group\n");
        return 1;
    }
    panel.Close(everyone);
    if (mate)
        panel.Close(0);
    QTest::qWait(pace);
    const double opening = prober.TakeLongest();
    std::printf("%d letter runs of %d cards; %d book changes, %d ms apart; %s panel: %s between two\n",
                Runs, CardsPerRun, changes, pace, mate ? "MATE's" : "Xfce's",
                mate ? "the top menu opened and closed" : "a run opened and closed");
    std::printf("longest prober wait as the panel took the menu and first opened it: %.1f ms\n\n", opening);
    std::printf("%8s %10s %10s %10s %10s %8s\n", "changes", "held", "panel", "RSS MB", "heap MB", "s");

    std::vector<double> updates, longest;
    QElapsedTimer day;
    day.start();
    for (int change = 0; change < changes; ++change) {
        prober.TakeLongest();
        QElapsedTimer clock;
        clock.start();
        ChangeBook(top, change);
        // The exporter's turn: what changed is told.
        QCoreApplication::processEvents();
        updates.push_back(double(clock.nsecsElapsed()) / 1e6);
        panel.Settle();
        if (mate) {
            auto& top = static_cast<MateStandInPanel&>(panel);
            top.OpenTop();
            top.Close(0);
        } else {
            const int run = panel.Find(RunName(change % Runs), panel.Find(QStringLiteral("Everyone")));
            panel.Open(panel.Find(QStringLiteral("Everyone")));
            if (run && panel.Open(run))
                panel.Close(run);
            panel.Close(panel.Find(QStringLiteral("Everyone")));
        }
        QTest::qWait(pace);
        longest.push_back(prober.TakeLongest());
        if ((change + 1) % 100 == 0 || change == 0) {
            std::printf("%8d %10lld %10lld %10.1f %10.1f %8.0f\n", change + 1, qlonglong(exported.HeldItems()),
                        qlonglong(panel.items.size()), MemoryMB().first, double(HeapInUse()) / 1e6,
                        double(day.elapsed()) / 1000);
            std::fflush(stdout);
        }
    }
    std::vector<double> reads;
    QDBusConnection reader = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("bench-reader"));
    QDBusMessage whole = QDBusMessage::createMethodCall(program.baseService(), MenuPath,
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    whole.setArguments({0, -1, QStringList()});
    for (int read = 0; read < 10; ++read) {
        prober.TakeLongest();
        QDBusPendingCallWatcher answer(reader.asyncCall(whole, 60000));
        while (!answer.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(20);
        reads.push_back(prober.TakeLongest());
    }
    std::printf("\n");
    PrintRuns("a book change made and told (event loop)", updates);
    PrintRuns("longest prober wait per change (shared loop)", longest);
    PrintRuns("longest prober wait in a whole read (program alone)", reads);
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-reader"));
    const int burst = argc > 4 ? std::max(100, std::atoi(argv[4])) : 3000;
    std::printf("\nwhole reads of %lld items by clients at once, %d ms each:\n", qlonglong(panel.items.size()), burst);
    for (const int clients : {1, 10, 100})
        WholeReads(bus.Address(), program.baseService(), clients, burst, prober);
    return 0;
}
