// The tray menu as a panel that shows it itself reads it: the program (build/Telvanta.app)
// runs with the book FOLDER on an X display and a bus of its own, where a stand-in for GNOME's
// AppIndicator extension is the StatusNotifier watcher and host. As the extension does, the
// panel opens the "All" submenu (AboutToShow, then the event "opened"), fetches the whole
// menu (GetLayout(0, -1, ["type", "children-display"]), as it does after every
// LayoutUpdated), closes "All" (the event "closed") and fetches it again. For each case it
// prints what one fetch costs the program's event loop (the CPU time of its main thread,
// from /proc/PID/task/PID/stat, over FETCHES fetches), the round trip, and the reply's size
// with its items and how many carry a picture's bytes (icon-data: a PNG encoded for that
// fetch) or its name (icon-name). Each opening of "All" goes as in GNOME's extension: the event
// "opened", AboutToShow, a whole fetch and GetGroupProperties for the items it had not read;
// meanwhile a prober on a thread of its own asks the program for a property every 2 ms, and the
// longest wait for an answer is the longest step of the program's event loop (within a few ms).
// It prints that, the LayoutUpdated signals per opening, and the time until the panel holds
// All's items with their labels. Make the book with bench/make_address_book.py 10000 FOLDER.
//     bench_TrayMenuFetchBench FOLDER [ROUNDS [FETCHES]]     (3 rounds of 10 fetches each)
#include "AddressBookBenchWorld.h"
#include "DBusWireSize.h"
#include "MainThreadCpu.h"
#include "TrayMenuProber.h"

#include "platform/files/PreferencesDomain.h"
#include "support/DBusSignalCount.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace BookBench;

namespace {

constexpr int WaitMs = 60000;
const QString Interface = QStringLiteral("com.canonical.dbusmenu");

// What a fetched layout holds, counted over all its items.
struct LayoutCount {
    qsizetype items = 0, iconData = 0, iconName = 0;
    QList<int> childIds;        // the top level's items
    QStringList childLabels;
    QList<int> ids;             // every item's
};

void Count(const QDBusArgument& argument, LayoutCount& count, int depth)
{
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    count.ids.append(id);
    if (depth == 1) {
        count.childIds.append(id);
        count.childLabels.append(properties.value(QStringLiteral("label")).toString());
    }
    if (depth > 0)
        ++count.items;
    if (properties.contains(QStringLiteral("icon-data")))
        ++count.iconData;
    if (properties.contains(QStringLiteral("icon-name")))
        ++count.iconName;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        Count(child.variant().value<QDBusArgument>(), count, depth + 1);
    }
    argument.endArray();
    argument.endStructure();
}

// The panel: its own connection to the bus, calls without blocking the bench's loop.
class Panel {
public:
    Panel(const QString& address, QString item) : item(std::move(item))
    {
        bus = QDBusConnection::connectToBus(address, QStringLiteral("bench-panel"));
    }
    ~Panel() { QDBusConnection::disconnectFromBus(QStringLiteral("bench-panel")); }

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, path, interface, method);
        call.setArguments(arguments);
        QDBusPendingCallWatcher watcher(bus.asyncCall(call, WaitMs));
        if (!watcher.isFinished()) {
            QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
            finished.wait(WaitMs + 1000);
        }
        return watcher.reply();
    }

    QString MenuPath()
    {
        const QDBusMessage reply = Call(QStringLiteral("/StatusNotifierItem"),
                                        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }

    QDBusMessage Layout(const QString& menu, int parent, int depth, const QStringList& properties)
    {
        return Call(menu, Interface, QStringLiteral("GetLayout"), {parent, depth, properties});
    }

    void Event(const QString& menu, int id, const QString& event)
    {
        Call(menu, Interface, QStringLiteral("Event"),
             {id, event, QVariant::fromValue(QDBusVariant(QString())), 0u});
    }

    void AboutToShow(const QString& menu, int id) { Call(menu, Interface, QStringLiteral("AboutToShow"), {id}); }

    QDBusMessage GroupProperties(const QString& menu, const QList<int>& ids)
    {
        return Call(menu, Interface, QStringLiteral("GetGroupProperties"), {QVariant::fromValue(ids), QStringList()});
    }

    QDBusConnection Bus() const { return bus; }

private:
    QDBusConnection bus{QString()};
    QString item;
};

LayoutCount CountOf(const QDBusMessage& reply)
{
    LayoutCount count;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
        Count(reply.arguments().at(1).value<QDBusArgument>(), count, 0);
    return count;
}

// An X server of the bench's own, on the first free display.
class XServer {
public:
    XServer()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        process.start(server, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 10000))
            name = ":" + QString::fromLatin1(process.readLine().trimmed());
    }
    ~XServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QString name;

private:
    QProcess process;
};

struct Case {
    const char* name;
    std::vector<double> roundTrips;
    double cpuMs = 0;
    int fetches = 0;
    qsizetype bytes = 0;
    LayoutCount count;
};

// FETCHES full fetches as the extension makes them, added to what the case measured.
void Fetch(Panel& panel, const QString& menu, qint64 pid, int fetches, Case& measured)
{
    const QStringList asked{QStringLiteral("type"), QStringLiteral("children-display")};
    const double before = MainThreadCpuMs(pid);
    QDBusMessage reply;
    for (int i = 0; i < fetches; ++i) {
        QElapsedTimer clock;
        clock.start();
        reply = panel.Layout(menu, 0, -1, asked);
        measured.roundTrips.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    measured.cpuMs += MainThreadCpuMs(pid) - before;
    measured.fetches += fetches;
    measured.bytes = DBusWireSize::Of(reply.arguments());
    measured.count = CountOf(reply);
}

void Report(const Case& measured)
{
    std::vector<double> trips = measured.roundTrips;
    std::sort(trips.begin(), trips.end());
    std::printf("%-22s %8.1f ms CPU/fetch %8.1f ms round trip (median, max %.1f)  %7.3f MB  %6lld items"
                "  icon-data %lld  icon-name %lld\n",
                measured.name, measured.cpuMs / std::max(1, measured.fetches), trips[trips.size() / 2],
                trips.back(), double(measured.bytes) / 1e6, qlonglong(measured.count.items),
                qlonglong(measured.count.iconData), qlonglong(measured.count.iconName));
}

// Lets the program finish what a step set going (its LayoutUpdated signals among it).
void Settle(int ms) { QTest::qWait(ms); }

} // namespace

int main(int argc, char** argv)
{
    Environment environment(argc, argv);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int fetches = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    PrivateBus bus;
    if (!bus.IsRunning()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    QApplication app(argc, argv);
    XServer display;
    if (display.name.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    FakeStatusNotifierWatcher watcher(bus.Address());
    if (!watcher.Registered()) {
        std::fprintf(stderr, "the stand-in watcher could not register on the bus\n");
        return 1;
    }

    // Settings of one location with every default, as an earlier run left them.
    Preferences::CreateDefault();
    Preferences::mainWDOpen = false;
    AppGlobals::isFirstRun = false;
    Preferences::Save();
    const QDeadlineTimer saved(WaitMs);
    while (Preferences::SaveUnderWay() && !saved.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString runtime = environment.home.path() + "/run";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess program;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("QT_QPA_PLATFORM", "xcb");
    variables.insert("DISPLAY", display.name);
    variables.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    variables.insert("XDG_RUNTIME_DIR", runtime);
    // The program lays the menu out for GNOME Shell where the desktop is GNOME.
    variables.insert("XDG_CURRENT_DESKTOP", "GNOME");
    program.setProcessEnvironment(variables);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TELVANTA_APP_DIR "/Contents/MacOS/Telvanta"), {});
    if (!program.waitForStarted(WaitMs)) {
        std::fprintf(stderr, "the program did not start: %s\n", qPrintable(program.errorString()));
        return 1;
    }
    const qint64 pid = program.processId();
    if (!QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, WaitMs)) {
        std::fprintf(stderr, "the program's status item did not register with the panel\n");
        return 1;
    }
    Panel panel(bus.Address(), watcher.items.first());
    const QString menu = panel.MenuPath();
    if (menu.isEmpty()) {
        std::fprintf(stderr, "the status item has no menu\n");
        return 1;
    }

    // The book is read: "All" is there and, opened, holds as many items twice running.
    int all = 0;
    qsizetype contacts = -1;
    const QDeadlineTimer loaded(WaitMs * 3);
    while (!loaded.hasExpired()) {
        const LayoutCount top = CountOf(panel.Layout(menu, 0, 1, {}));
        const qsizetype at = top.childLabels.indexOf(QStringLiteral("All"));
        if (at >= 0) {
            all = top.childIds.at(at);
            panel.AboutToShow(menu, all);
            const qsizetype now = CountOf(panel.Layout(menu, all, 1, {})).childIds.size();
            panel.Event(menu, all, QStringLiteral("closed"));
            if (now > 0 && now == contacts)
                break;
            contacts = now;
        }
        Settle(1000);
    }
    if (all == 0 || contacts <= 0) {
        std::fprintf(stderr, "the menu never showed the book's contacts under \"All\"\n");
        return 1;
    }
    Settle(1000);
    std::printf("%lld contacts under \"All\"; %d rounds of %d full fetches each\n", qlonglong(contacts), rounds,
                fetches);

    Case shown{"\"All\" shown"}, closed{"\"All\" shown, closed"};
    std::vector<double> opening, closing, untilShown, longestStep, layoutSignals;
    DBusSignalCount updates(panel.Bus(), watcher.items.first(), menu, Interface, QStringLiteral("LayoutUpdated"));
    TrayMenuProber prober(bus.Address(), watcher.items.first(), menu);
    Settle(500);
    prober.TakeLongest();
    for (int round = 0; round < rounds; ++round) {
        // As GNOME's extension opens it.
        const int updatesBefore = updates.count;
        double before = MainThreadCpuMs(pid);
        QElapsedTimer clock;
        clock.start();
        panel.Event(menu, all, QStringLiteral("opened"));
        panel.AboutToShow(menu, all);
        const LayoutCount whole = CountOf(panel.Layout(menu, 0, -1, {QStringLiteral("type"), QStringLiteral("children-display")}));
        panel.GroupProperties(menu, whole.ids);
        untilShown.push_back(double(clock.nsecsElapsed()) / 1e6);
        Settle(1500);
        opening.push_back(MainThreadCpuMs(pid) - before);
        longestStep.push_back(prober.TakeLongest());
        layoutSignals.push_back(updates.count - updatesBefore);
        Fetch(panel, menu, pid, fetches, shown);

        before = MainThreadCpuMs(pid);
        panel.Event(menu, all, QStringLiteral("closed"));
        Settle(1500);
        closing.push_back(MainThreadCpuMs(pid) - before);
        Fetch(panel, menu, pid, fetches, closed);
    }
    std::printf("\nper full fetch, GetLayout(0, -1, [\"type\", \"children-display\"]):\n");
    Report(shown);
    Report(closed);
    PrintRuns("opening \"All\" (CPU, with 1.5 s after)", opening);
    PrintRuns("closing \"All\" (CPU, with 1.5 s after)", closing);
    PrintRuns("opening until All's items are read (wall)", untilShown);
    PrintRuns("longest event-loop step while opening", longestStep);
    PrintRuns("LayoutUpdated signals per opening", layoutSignals);

    program.terminate();
    if (!program.waitForFinished(WaitMs))
        program.kill();
    return 0;
}
