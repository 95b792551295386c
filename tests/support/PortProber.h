#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// Another program that probes a modem port as ModemManager does with a port it has just
// seen: from a thread of its own it opens the device too (as root, past the exclusive
// mode and without a lock), sends each line, and in the second half of the gapMs after it
// reads whatever is there, then lets the device go. What it reads is lost to the program,
// and what the program read first is lost to it.
class PortProber {
public:
    PortProber(const QString& path, const QList<QByteArray>& lines, int gapMs);
    ~PortProber();
    PortProber(const PortProber&) = delete;
    PortProber& operator=(const PortProber&) = delete;

    // The lines ModemManager sends first.
    static QList<QByteArray> ModemManagerLines();

    bool Done() const { return done; }
    QByteArray Taken() const;

private:
    void Run(const QByteArray& path, const QList<QByteArray>& lines, int gapMs);

    mutable std::mutex guard;
    QByteArray taken;
    std::atomic<bool> done {false};
    std::thread prober;
};
