#include "platform/serial/SystemSerialPorts.h"

#include "platform/process/WorkerThreads.h"

#include <QByteArrayView>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <utility>
#include <cerrno>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Long enough for the notices of one device to have come, short against a user's plugging
// in a modem and dialling.
constexpr int kSettleMs = 250;
// A kernel notice: "add@/devices/…", then NUL-separated "KEY=value" fields.
constexpr qsizetype kNoticeBytes = 8192;

// "ttyS2" before "ttyS10": runs of digits compare by their value.
QString WithoutLeadingZeros(QString digits)
{
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            const QString na = WithoutLeadingZeros(a.mid(i, ei - i));
            const QString nb = WithoutLeadingZeros(b.mid(j, ej - j));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

QStringList ListSystemPorts()
{
    QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    std::stable_sort(system.begin(), system.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return NaturalLess(a.portName(), b.portName());
    });
    QStringList paths;
    for (const QSerialPortInfo& info : std::as_const(system))
        paths.append(info.systemLocation());
    return paths;
}

SystemSerialPorts::Lister& CurrentLister()
{
    static SystemSerialPorts::Lister lister = ListSystemPorts;
    return lister;
}

} // namespace

SystemSerialPorts::Lister SystemSerialPorts::Use(Lister lister)
{
    return std::exchange(CurrentLister(), std::move(lister));
}

SystemSerialPorts& SystemSerialPorts::Kept()
{
    // Kept for the program's life: the worker hands its listing to it at any time.
    static SystemSerialPorts* const kept = new SystemSerialPorts;
    return *kept;
}

SystemSerialPorts::SystemSerialPorts()
{
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    connect(&settle, &QTimer::timeout, this, &SystemSerialPorts::LookAgain);
    WatchKernel();
    LookAgain();
}

void SystemSerialPorts::WatchKernel()
{
    // The kernel's own notices of devices, as udev hears them; where they cannot be had (a
    // container may refuse the socket), each dial's request for a listing still keeps the
    // list current.
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            NETLINK_KOBJECT_UEVENT);
    if (fd < 0)
        return;
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's group
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    kernel = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(kernel, &QSocketNotifier::activated, this, &SystemSerialPorts::KernelNotice);
}

void SystemSerialPorts::KernelNotice()
{
    QByteArray notice(kNoticeBytes, '\0');
    for (;;) {
        const ssize_t size = ::recv(int(kernel->socket()), notice.data(), size_t(notice.size()), 0);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == ENOBUFS) {
            // Notices came faster than they were read: some are lost, so list anyway.
            settle.start();
            continue;
        }
        if (size <= 0)
            return;
        const QByteArrayView fields(notice.constData(), size);
        if (fields.contains(QByteArrayView("\0SUBSYSTEM=tty\0", 15)))
            settle.start();
    }
}

void SystemSerialPorts::LookAgain()
{
    if (listing) {
        again = true;
        return;
    }
    ListAside();
}

void SystemSerialPorts::ListNowIfNeverListed()
{
    if (listed)
        return;
    locations = CurrentLister()();
    listed = true;
}

void SystemSerialPorts::ListAside()
{
    listing = true;
    again = false;
    WorkerThreads::Start(this, Lister(CurrentLister()), [this](QStringList paths) {
        ListingIn(std::move(paths));
    });
}

void SystemSerialPorts::ListingIn(QStringList paths)
{
    locations = std::move(paths);
    listed = true;
    listing = false;
    if (again)
        ListAside();
}
