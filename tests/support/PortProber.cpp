/*
 * Writes lines to a serial device from a thread of its own and collects what comes back, taking
 * those bytes from any other reader of the port. The thread starts with the object, and the mutex
 * lets Taken be called while it runs.
 */
#include "support/PortProber.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PortProber::PortProber(const QString& path, const QList<QByteArray>& lines, int gapMs)
    : prober([this, device = QFile::encodeName(path), lines, gapMs] { Run(device, lines, gapMs); })
{
}

PortProber::~PortProber()
{
    // The thread uses this object's members, so destruction waits out the remaining gaps.
    prober.join();
}

QList<QByteArray> PortProber::ModemManagerLines()
{
    return {"AT\r", "ATE0\r", "ATV1\r", "AT+GCAP\r", "ATI\r", "AT+CPIN?\r"};
}

QByteArray PortProber::Taken() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return taken;
}

void PortProber::Run(const QByteArray& path, const QList<QByteArray>& lines, int gapMs)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        for (const QByteArray& line : lines) {
            while (::write(fd, line.constData(), size_t(line.size())) < 0 && errno == EINTR) {
            }
            // Half the gap passes unread, leaving answers to another reader first: a gap of 25
            // gives 12 ms asleep, 13 reading.
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs / 2));
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(gapMs - gapMs / 2);
            for (auto now = std::chrono::steady_clock::now(); now < until;
                 now = std::chrono::steady_clock::now()) {
                pollfd device {fd, POLLIN, 0};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
                // The cast drops fractions: 0.4 ms left would poll with 0 and spin.
                if (::poll(&device, 1, int(left.count()) + 1) <= 0)
                    continue;
                char buffer[256];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    const std::lock_guard<std::mutex> lock(guard);
                    taken.append(buffer, qsizetype(n));
                }
            }
        }
        ::close(fd);
    }
    // Set even when the port did not open.
    done = true;
}
