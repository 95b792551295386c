// How soon the program answers a D-Bus call while a modem holds its line: the modem sends
// XOFF with its answer to the initialisation line and XON 3 s later, so the dial command
// waits in the port all that time, and another program calls the program over D-Bus every
// 10 ms meanwhile. Printed: the median and the slowest answer during the hold, and when the
// dial command arrived. The slowest answer should stay within a few tens of milliseconds:
// nothing on the event loop waits for the line.
// Runs on a bus of its own (dbus-daemon) and a simulated modem on a pseudo-terminal.
#include "dialing/AroundCallActions.h"
#include "dialing/CallControl.h"
#include "settings/Preferences.h"
#include "support/CurrentLocationScope.h"
#include "support/PrivateBus.h"
#include "support/SimulatedModem.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kHoldMs = 3000;
constexpr int kCallGapMs = 10;
const QString kService = QStringLiteral("com.velnorware.TelvantaHoldBench");

// What another program sees: the round trip of each Introspect call to the program's
// object, answered on the program's event loop.
std::vector<double> CallWhileHeld(const QString& address, const std::atomic<bool>& over)
{
    std::vector<double> answers;
    QDBusConnection caller = QDBusConnection::connectToBus(address, QStringLiteral("caller"));
    while (!over) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kService, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect"));
        const auto start = std::chrono::steady_clock::now();
        caller.call(call, QDBus::Block, 10000);
        answers.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(kCallGapMs));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    return answers;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrivateBus bus;
    SimulatedModem modem;
    const CurrentLocationScope scope;
    if (!bus.IsRunning()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    QDBusConnection program = bus.Connect();
    QObject answering;
    program.registerObject(QStringLiteral("/"), &answering);
    program.registerService(kService);

    qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
    modem.Answer("AT&F", {"\x13OK\r\n"});
    modem.Answer("ATD", {});
    Location& location = Preferences::CurrentLocation();
    location.modemPort = 2;
    location.modemPortName = modem.PortPath();
    location.LogCalls = false;
    AroundCallActions::Install(nullptr);

    std::atomic<bool> over {false};
    std::atomic<bool> finished {false};
    std::vector<double> answers;
    std::thread caller([&] {
        answers = CallWhileHeld(bus.Address(), over);
        finished = true;
    });
    QElapsedTimer clock;
    clock.start();
    Globals::DialNumber("Anna", "5550131");
    qint64 heldFrom = -1;
    qint64 dialledAt = -1;
    while (clock.elapsed() < kHoldMs + 3000 && dialledAt < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (heldFrom < 0 && modem.TakenLines().size() == 1) {
            heldFrom = clock.elapsed();
            QTimer::singleShot(kHoldMs, &modem, [&modem] { modem.Send({"\x11"}); });
        }
        if (modem.Received().contains("ATDT5550131\r"))
            dialledAt = clock.elapsed();
    }
    over = true;
    // The caller's last call is answered here.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    caller.join();
    Globals::HangUpPhone();
    Globals::mainDialer.reset();
    if (answers.empty()) {
        std::fprintf(stderr, "no D-Bus call was answered\n");
        return 1;
    }
    std::sort(answers.begin(), answers.end());
    std::printf("D-Bus calls during a %d ms XOFF hold: %zu, median %.2f ms, slowest %.2f ms\n",
                kHoldMs, answers.size(), answers[answers.size() / 2], answers.back());
    std::printf("dial command arrived %lld ms after the hold began\n",
                qlonglong(dialledAt < 0 || heldFrom < 0 ? -1 : dialledAt - heldFrom));
    return 0;
}
