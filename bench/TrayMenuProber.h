#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <thread>
#include <unistd.h>

// Asks a served menu for a property every 2 ms from a thread and connection of its own: the
// longest wait for an answer bounds the longest step of the serving program's event loop.
class TrayMenuProber {
public:
    TrayMenuProber(const QString& address, const QString& service, const QString& menu)
    {
        thread = std::thread([this, address, service, menu] {
            QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("bench-prober"));
            QDBusMessage get = QDBusMessage::createMethodCall(
                service, menu, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get.setArguments({QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Version")});
            while (!stop) {
                QElapsedTimer clock;
                clock.start();
                bus.call(get, QDBus::Block, 60000);
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                double known = longest.load();
                while (ms > known && !longest.compare_exchange_weak(known, ms)) {
                }
                usleep(2000);
            }
            QDBusConnection::disconnectFromBus(QStringLiteral("bench-prober"));
            done = true;
        });
    }
    // Its last question may be to a menu served on this thread: answered while it ends.
    ~TrayMenuProber()
    {
        stop = true;
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        thread.join();
    }
    double TakeLongest() { return longest.exchange(0); }

private:
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<double> longest{0};
    std::thread thread;
};
