// A day of the tray menu compressed, for the stand-in of one panel that shows the menu itself:
// a book of CARDS cards filed as the status menu files it for that panel, served by ExportedMenu
// on a bus of the bench's own.
// - Xfce, MATE, KDE Plasma and LXQt get the book in "Everyone" as ranges: no submenu taller
//   than the screen, so a run holds 30 cards, a range 28 runs, a range of ranges 28 ranges, as
//   many levels as keep "Everyone" within 30 items (10,000 cards: 12 ranges of 28 runs; 50,000:
//   3 of 28 ranges of 28 runs). Each submenu is filled when first about to show, as the status
//   menu fills them. (The status menu gives MATE's panel, once it knows it is there, a group
//   beyond what a whole read may hold as "N contacts"; here MATE gets the ranges, as it does
//   where the program does not recognise its panel, and the exporter's fill for a whole reader
//   is what bounds its reads.)
// - GNOME, whose extension gives a submenu inside a submenu no room and reads at most ~300
//   items, gets what the status menu gives it: "Everyone" too large for one submenu says
//   "N contacts" and offers the Phone Book, beside 4 groups of 70 cards; the book's size does
//   not change that menu.
// The day: CHANGES book changes, as a sync brings them (a card added to a run, another one
// hidden as gone, every tenth change the hidden ones dropped), each PACE ms apart; between two
// changes the panel opens runs in turn, each through the submenus that hold it, and closes them
// again, as many as make every run opened and closed at least once in the day (MATE's panel
// opens the top menu for it, and its submenus in the panel alone). It prints, every 100
// changes, the items whose numbers the menu holds, the items the panel holds, the process's
// resident memory and the heap in use, and, for the panels that read the whole menu (Xfce,
// MATE, GNOME), the items and bytes of such a read, asked with the properties that panel names;
// at the end the runs that did not open with their cards, the cost of a change to the event loop
// (the change made and told: the QMenu's edits and the LayoutUpdated going out), and the longest
// wait of a prober that asks for a property every 2 ms from a thread and connection of its own
// (that bounds the longest step of the loop, the stand-in panel's own reading included, as it
// shares the loop), per change and as the panel first took the menu. Last, the whole menu is read, every
// property, by a reader that does not look at the answer, on a connection of its own: the
// prober's longest wait is then the program's own step in a read. Then 1, 10 and 100 clients read
// the whole menu at once for BURST ms, each on a connection of its own with one read in flight,
// as a panel has: the whole reads answered per second, those turned away, the event loop's CPU
// time per read (its thread's, from /proc) and the prober's longest wait, which bounds the loop's
// longest step.
//     bench_TrayMenuDayBench [CHANGES [PACE [PANEL [BURST [CARDS]]]]]
//         PANEL: xfce, mate, plasma, lxqt or gnome   (1000 changes, 150 ms, xfce, 3000, 10000)
#include "AddressBookBenchWorld.h"
#include "DBusWireSize.h"
#include "MainThreadCpu.h"
#include "ProcessMemory.h"
#include "TrayMenuProber.h"

#include "platform/tray/ExportedMenu.h"
#include "toolkit/FillWhenShown.h"
#include "support/DBusMenuLayout.h"
#include "support/HeapInUse.h"
#include "support/LxqtStandInPanel.h"
#include "support/MateStandInPanel.h"
#include "support/PlasmaStandInPanel.h"
#include "support/PrivateBus.h"
#include "support/StandInPanels.h"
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

constexpr int RunCards = 30;
constexpr int RunsPerRange = 28;
constexpr int LevelRows = 30;
constexpr int GnomeGroups = 4;
constexpr int GnomeGroupCards = 70;
const QString MenuPath = QStringLiteral("/MenuBar");
const QString Everyone = QStringLiteral("Everyone");

// A panel's stand-in, and the properties it names as it reads the whole menu (none for a
// panel that reads a level at a time).
struct Panel {
    const char* name;
    std::function<std::unique_ptr<StandInPanel>(const QString&, const QString&)> make;
    QStringList wholeRead;
};

const Panel Panels[] = {
    {"xfce",
     [](const QString& address, const QString& service) {
         return std::make_unique<XfceStandInPanel>(address, service, MenuPath);
     },
     {"type", "label", "visible", "enabled", "children-display", "accessible-desc"}},
    {"mate",
     [](const QString& address, const QString& service) {
         return std::make_unique<MateStandInPanel>(address, service, MenuPath);
     },
     {"accessible-desc", "children-display", "disposition", "enabled", "icon-data", "icon-name", "label", "shortcut",
      "toggle-type", "toggle-state", "type", "visible"}},
    {"plasma",
     [](const QString& address, const QString& service) {
         return std::make_unique<PlasmaStandInPanel>(address, service, MenuPath);
     },
     {}},
    {"lxqt",
     [](const QString& address, const QString& service) {
         return std::make_unique<LxqtStandInPanel>(address, service, MenuPath);
     },
     {}},
    {"gnome",
     [](const QString& address, const QString& service) {
         return std::make_unique<GnomeStandInPanel>(address, service, MenuPath);
     },
     {"type", "children-display"}},
};

QString CardName(int card) { return QStringLiteral("Card %1").arg(card, 5, 10, QLatin1Char('0')); }

QString SpanName(int first, int count)
{
    return QStringLiteral("Cards %1-%2").arg(first, 5, 10, QLatin1Char('0')).arg(first + count - 1, 5, 10, QLatin1Char('0'));
}

QString GroupName(int group) { return QStringLiteral("Group %1").arg(group + 1); }

void AddCards(QMenu& menu, int first, int count)
{
    for (int card = first; card < first + count; ++card)
        menu.addAction(CardName(card));
}

// The cards of the top level's span: the fewest levels that keep "Everyone" within LevelRows.
int TopSpan(int cards)
{
    int span = RunCards;
    while ((cards + span - 1) / span > LevelRows)
        span *= RunsPerRange;
    return span;
}

// Cards [first, first + count) into menu, a submenu for every span of them: a run where span is
// a run's, else a range of spans RunsPerRange times smaller.
void FileRanges(QMenu& menu, int first, int count, int span)
{
    for (int at = first; at < first + count; at += span) {
        const int held = std::min(span, first + count - at);
        auto* submenu = new QMenu(&menu);
        FillWhenShown(submenu, [at, held, span](QMenu& filled) {
            if (span == RunCards)
                AddCards(filled, at, held);
            else
                FileRanges(filled, at, held, span / RunsPerRange);
        });
        menu.addAction(SpanName(at, held))->setMenu(submenu);
    }
}

void FileBook(QMenu& top, int cards, bool gnome)
{
    top.addAction(QStringLiteral("Phone Book"));
    auto* everyone = new QMenu(&top);
    FillWhenShown(everyone, [cards, gnome](QMenu& filled) {
        if (!gnome) {
            FileRanges(filled, 0, cards, TopSpan(cards));
            return;
        }
        filled.addAction(QStringLiteral("%1 contacts").arg(cards))->setEnabled(false);
        filled.addAction(QStringLiteral("Show in Phone Book"));
    });
    top.addAction(Everyone)->setMenu(everyone);
    if (!gnome)
        return;
    for (int group = 0; group < GnomeGroups; ++group) {
        auto* members = new QMenu(&top);
        FillWhenShown(members, [group](QMenu& filled) { AddCards(filled, group * GnomeGroupCards, GnomeGroupCards); });
        top.addAction(GroupName(group))->setMenu(members);
    }
}

// The labels from the top menu down to each run, in the book's order.
QList<QStringList> RunPaths(int cards, bool gnome)
{
    QList<QStringList> paths;
    if (gnome) {
        for (int group = 0; group < GnomeGroups; ++group)
            paths.append({GroupName(group)});
        return paths;
    }
    for (int first = 0; first < cards; first += RunCards) {
        QStringList path{Everyone};
        int from = 0;
        for (int span = TopSpan(cards); span >= RunCards; span /= RunsPerRange) {
            from += (first - from) / span * span;
            path.append(SpanName(from, std::min(span, cards - from)));
        }
        paths.append(path);
    }
    return paths;
}

// The submenu at path, each on the way filled as it would be when about to show where it was not.
QMenu* MenuAt(QMenu& top, const QStringList& path)
{
    QMenu* menu = &top;
    for (const QString& label : path) {
        QMenu* next = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == label)
                next = action->menu();
        }
        if (!next)
            return nullptr;
        if (next->isEmpty())
            emit next->aboutToShow();
        menu = next;
    }
    return menu;
}

void DropHidden(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->menu())
            DropHidden(*action->menu());
        else if (!action->isVisible())
            delete action;
    }
}

// A sync's change: a card comes to a run and another one is gone (hidden, as the status menu
// keeps a gone card's item until the menu next opens); now and then the hidden ones are dropped.
void ChangeBook(QMenu& top, const QStringList& path, int change)
{
    QMenu* run = MenuAt(top, path);
    if (!run)
        return;
    run->addAction(QStringLiteral("New card %1").arg(change));
    for (QAction* card : run->actions()) {
        if (card->isVisible()) {
            card->setVisible(false);
            break;
        }
    }
    if (change % 10 == 9)
        DropHidden(top);
}

// The panel opens the run at path, through the submenus that hold it, and closes them again;
// false where one would not open or the run showed no card (a placeholder alone).
bool OpenRun(StandInPanel& panel, const QStringList& path)
{
    QList<int> opened;
    for (const QString& label : path) {
        const int id = panel.Find(label, opened.isEmpty() ? 0 : opened.last());
        if (!id || !panel.Open(id))
            break;
        opened.append(id);
    }
    const QStringList labels = opened.size() == path.size() ? panel.Labels(opened.last()) : QStringList();
    const bool shown = std::any_of(labels.cbegin(), labels.cend(), [](const QString& label) {
        return label.startsWith(QStringLiteral("Card ")) || label.startsWith(QStringLiteral("New card "));
    });
    for (auto id = opened.crbegin(); id != opened.crend(); ++id)
        panel.Close(*id);
    return shown;
}

struct WholeRead {
    qsizetype items = 0;
    qsizetype bytes = 0;
};

qsizetype ItemsIn(const DBusMenuLayoutItem& item)
{
    qsizetype items = 1;
    for (const DBusMenuLayoutItem& child : item.children)
        items += ItemsIn(child);
    return items;
}

// The whole menu read as a panel that names properties reads it.
QDBusMessage WholeLayoutCall(const QString& service, const QStringList& properties)
{
    QDBusMessage whole = QDBusMessage::createMethodCall(service, MenuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    whole.setArguments({0, -1, properties});
    return whole;
}

WholeRead ReadWhole(QDBusConnection& reader, const QString& service, const QStringList& properties)
{
    QDBusPendingCallWatcher answer(reader.asyncCall(WholeLayoutCall(service, properties), 60000));
    while (!answer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QDBusMessage reply = answer.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    return {ItemsIn(ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>())),
            DBusWireSize::Of(reply.arguments())};
}

// clients whole readers at once for ms, each with one read in flight.
void WholeReads(const QString& address, const QString& service, int clients, int ms, TrayMenuProber& prober)
{
    const QDBusMessage whole = WholeLayoutCall(service, {});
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
    if (!QTest::qWaitFor([&] { return inFlight == 0; }, 60000))
        std::printf("%4d clients: %d reads still unanswered after a minute\n", clients, inFlight);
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
    const QByteArray panelName = argc > 3 ? QByteArray(argv[3]) : QByteArray("xfce");
    const int burst = argc > 4 ? std::max(100, std::atoi(argv[4])) : 3000;
    const int cards = argc > 5 ? std::max(1, std::atoi(argv[5])) : 10000;
    const auto chosen = std::find_if(std::begin(Panels), std::end(Panels),
                                     [&](const Panel& each) { return panelName == each.name; });
    if (chosen == std::end(Panels)) {
        std::fprintf(stderr, "PANEL is one of xfce, mate, plasma, lxqt, gnome\n");
        return 2;
    }
    const bool gnome = panelName == "gnome";
    const bool mate = panelName == "mate";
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
    FileBook(top, cards, gnome);
    exported.SetSource(&top);
    const QList<QStringList> runs = RunPaths(cards, gnome);
    TrayMenuProber prober(bus.Address(), program.baseService(), MenuPath);
    std::unique_ptr<StandInPanel> standIn = chosen->make(bus.Address(), program.baseService());
    StandInPanel& panel = *standIn;
    prober.TakeLongest();
    panel.Attach();
    if (mate)
        panel.Close(0);
    QTest::qWait(pace);
    const double opening = prober.TakeLongest();
    QDBusConnection reader = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("bench-reader"));
    const bool readsWhole = !chosen->wholeRead.isEmpty();
    const int runsPerChange = (runs.size() + changes - 1) / changes;
    std::printf("%d cards, %lld runs (path of the first: %s); %d book changes, %d ms apart; %s panel: %d run(s) opened"
                " and closed between two\n",
                cards, qlonglong(runs.size()), qPrintable(runs.first().join(QStringLiteral(" > "))), changes, pace,
                chosen->name, runsPerChange);
    std::printf("longest prober wait as the panel took the menu: %.1f ms\n\n", opening);
    std::printf("%8s %10s %10s %10s %10s %12s %12s %8s\n", "changes", "held", "panel", "RSS MB", "heap MB",
                "whole items", "whole KB", "s");

    std::vector<double> updates, longest;
    int notOpened = 0;
    QElapsedTimer day;
    day.start();
    for (int change = 0; change < changes; ++change) {
        prober.TakeLongest();
        QElapsedTimer clock;
        clock.start();
        ChangeBook(top, runs.at(change * 7 % runs.size()), change);
        // The exporter's turn: what changed is told.
        QCoreApplication::processEvents();
        updates.push_back(double(clock.nsecsElapsed()) / 1e6);
        panel.Settle();
        if (mate)
            static_cast<MateStandInPanel&>(panel).OpenTop();
        for (int next = 0; next < runsPerChange; ++next)
            notOpened += !OpenRun(panel, runs.at((change * runsPerChange + next) % runs.size()));
        if (mate)
            panel.Close(0);
        QTest::qWait(pace);
        longest.push_back(prober.TakeLongest());
        if ((change + 1) % 100 == 0 || change == 0) {
            const WholeRead read = readsWhole ? ReadWhole(reader, program.baseService(), chosen->wholeRead) : WholeRead();
            std::printf("%8d %10lld %10lld %10.1f %10.1f %12lld %12.1f %8.0f\n", change + 1,
                        qlonglong(exported.HeldItems()), qlonglong(panel.items.size()), MemoryMB().first,
                        double(HeapInUse()) / 1e6, qlonglong(read.items), double(read.bytes) / 1024,
                        double(day.elapsed()) / 1000);
            std::fflush(stdout);
        }
    }
    std::vector<double> reads;
    for (int read = 0; read < 10; ++read) {
        prober.TakeLongest();
        ReadWhole(reader, program.baseService(), {});
        QTest::qWait(20);
        reads.push_back(prober.TakeLongest());
    }
    std::printf("\nruns that did not show their cards: %d of %lld opened\n", notOpened, qlonglong(changes) * runsPerChange);
    PrintRuns("a book change made and told (event loop)", updates);
    PrintRuns("longest prober wait per change (shared loop)", longest);
    PrintRuns("longest prober wait in a whole read (program alone)", reads);
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-reader"));
    std::printf("\nwhole reads of the menu by clients at once, %d ms each:\n", burst);
    for (const int clients : {1, 10, 100})
        WholeReads(bus.Address(), program.baseService(), clients, burst, prober);
    return 0;
}
