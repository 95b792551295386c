#include "platform/serial/SerialPort.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <grp.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// What one read takes in, and how many reads one turn of the event loop makes: a device
// that keeps sending is read again at the next turn.
constexpr size_t kReadSize = 4096;
constexpr int kReadsPerTurn = 16;
// How often a watch on the driver's queue looks again.
constexpr int kSentLookMs = 5;

// The ports that wait for their output to be sent before they close.
QList<SerialPort*>& ClosingPorts()
{
    static QList<SerialPort*> ports;
    return ports;
}

// Whether this user may read and write the device, as the open would judge it; errno
// tells why not.
bool MayUse(const QString& systemLocation)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(systemLocation).constData(), R_OK | W_OK,
                       AT_EACCESS)
           == 0;
}

// The group whose members may read and write the device ("dialout" on Debian); empty
// when no group may.
QString UsersGroup(const QString& systemLocation)
{
    struct stat status {};
    if (::stat(QFile::encodeName(systemLocation).constData(), &status) != 0
        || (status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    std::vector<char> buffer(16384);
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->gr_name);
}

// The process that holds an advisory lock (flock) on the open device, as the system's list
// of locks tells it ("1: FLOCK  ADVISORY  WRITE 4242 00:18:3 0 EOF": the process, then the
// file system's device and the file's inode); 0 where it tells none.
qint64 FlockHolder(int fd)
{
    struct stat device {};
    if (::fstat(fd, &device) != 0)
        return 0;
    const QByteArray file = QString::asprintf("%02x:%02x:%llu", major(device.st_dev),
                                              minor(device.st_dev),
                                              static_cast<unsigned long long>(device.st_ino))
                                .toLatin1();
    // Every lock of the computer has a line there, and a busy one may have many.
    constexpr int kMaxLockLines = 65536;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    // The list's size is unknown (0) until it has been read: it is read until a read
    // gives nothing.
    for (int line = 0; line < kMaxLockLines; ++line) {
        const QByteArray text = locks.readLine();
        if (text.isEmpty())
            break;
        // A line of a process waiting for the lock has "->" before "FLOCK".
        const QList<QByteArray> fields = text.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == file)
            return std::max<qint64>(fields.at(4).toLongLong(), 0);
    }
    return 0;
}

// A device that takes no advisory lock is held without one, which is told once.
void TellNoFlock(const QString& systemLocation, int reason)
{
    static std::once_flag told;
    std::call_once(told, [&] {
        std::fprintf(stderr,
                     "Telvanta: the serial port %s takes no advisory lock (%s); it is held by its "
                     "lock file and in exclusive mode only, so programs that look for that "
                     "lock alone may not see that it is in use.\n",
                     qUtf8Printable(systemLocation), qUtf8Printable(qt_error_string(reason)));
        std::fflush(stderr);
    });
}

// The system's code for a speed; B0 for one it has no code for.
speed_t SpeedCode(qint32 bitsPerSecond)
{
    switch (bitsPerSecond) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return B0;
    }
}

tcflag_t CharacterSize(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return 0;
    }
}

// The failures that say the device has gone: a pseudo-terminal whose far end closed, an
// adapter pulled out.
bool Gone(int systemError)
{
    return systemError == EIO || systemError == ENXIO || systemError == ENODEV;
}

} // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    sentLook.setInterval(kSentLookMs);
    connect(&sentLook, &QTimer::timeout, this, &SerialPort::LookWhetherSent);
}

SerialPort::~SerialPort()
{
    CloseDevice();
}

bool SerialPort::Open(const QString& systemLocation, const Settings& settings)
{
    Close();
    LetGoOfClosing(systemLocation);
    openFailure = {};
    openedAt = systemLocation;
    if (Refused(systemLocation))
        return false;
    // The lock comes first, as every program that reads it expects: the device is not
    // touched (its DTR raised) while another program may be using it.
    if (const std::optional<OwnPortLock::Refusal> refusal = lock.Take(systemLocation)) {
        std::visit([this](const auto& why) { Refuse(why); }, *refusal);
        return false;
    }
    fd = ::open(QFile::encodeName(systemLocation).constData(),
                O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && LockedElsewhere(systemLocation)) {
        // Nothing of the device has been changed: it is let go as it was found.
        ::close(fd);
        fd = -1;
        lock.Release();
        return false;
    }
    const int failure = fd < 0 ? errno : TakeDevice(settings);
    if (failure != 0) {
        TellOpenFailure(systemLocation, failure);
        CloseDevice();
        lock.Release();
        return false;
    }
    readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readable, &QSocketNotifier::activated, this, &SerialPort::InputArrived);
    writable = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    writable->setEnabled(false);
    connect(writable, &QSocketNotifier::activated, this, &SerialPort::Push);
    return true;
}

bool SerialPort::LockedElsewhere(const QString& systemLocation)
{
    // picocom, tio and others hold a port by an advisory lock on the device, and look for
    // nothing else; held here, it keeps them out in turn.
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return false;
    const int reason = errno;
    if (reason != EWOULDBLOCK) {
        TellNoFlock(systemLocation, reason);
        return false;
    }
    openFailure.kind = OpenFailure::Kind::InUse;
    openFailure.holderPid = FlockHolder(fd);
    openFailure.reason = openFailure.holderPid > 0
                             ? QStringLiteral("process %1 has locked the device").arg(openFailure.holderPid)
                             : QStringLiteral("another process has locked the device");
    return true;
}

int SerialPort::TakeDevice(const Settings& settings)
{
    // Every other opener is refused while the port is open (root excepted), as the lock
    // tells those that read it.
    if (::ioctl(fd, TIOCEXCL) != 0)
        return errno;
    termios line {};
    if (::tcgetattr(fd, &line) != 0)
        return errno;
    before = std::make_unique<termios>(line);
    const speed_t speed = SpeedCode(settings.baudRate);
    const tcflag_t size = CharacterSize(settings.dataBits);
    if (speed == B0 || size == 0)
        return EINVAL;
    ::cfmakeraw(&line);
    // Modem lines are no reason to wait; the receiver is on.
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cflag = (line.c_cflag & ~CSIZE) | size;
    line.c_cflag &= ~(PARENB | PARODD | CSTOPB | CRTSCTS);
    if (settings.parity != Parity::None)
        line.c_cflag |= settings.parity == Parity::Odd ? PARENB | PARODD : PARENB;
    if (settings.stopBits == StopBits::Two)
        line.c_cflag |= CSTOPB;
    if (settings.ctsFlowControl)
        line.c_cflag |= CRTSCTS;
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (settings.xonXoffFlowControl)
        line.c_iflag |= IXON | IXOFF;
    // A read returns what has come, or at once EAGAIN (the descriptor does not block);
    // a read that gives nothing at all is a device that hung up.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    if (::cfsetispeed(&line, speed) != 0 || ::cfsetospeed(&line, speed) != 0
        || ::tcsetattr(fd, TCSANOW, &line) != 0)
        return errno;
    if (settings.dtrFlowControl)
        SetDataTerminalReady(true);
    return 0;
}

bool SerialPort::Refused(const QString& systemLocation)
{
    // Every lock of the device, under each of its names and in each folder; the one this
    // program takes is under one name only.
    if (const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(systemLocation)) {
        Refuse(*holder);
        return true;
    }
    if (const std::optional<PortLock::Leftover> left = PortLock::LeftBehind(systemLocation)) {
        Refuse(*left);
        return true;
    }
    if (MayUse(systemLocation))
        return false;
    const int reason = errno;
    if (reason == EACCES) {
        openFailure.kind = OpenFailure::Kind::NotPermitted;
        openFailure.group = UsersGroup(systemLocation);
    } else if (reason == ENOENT || reason == ENOTDIR) {
        openFailure.kind = OpenFailure::Kind::NotFound;
    } else {
        return false;
    }
    openFailure.reason = qt_error_string(reason);
    return true;
}

void SerialPort::Refuse(const PortLock::Holder& holder)
{
    openFailure.kind = OpenFailure::Kind::InUse;
    openFailure.lockFile = holder.lockFile;
    openFailure.holderPid = holder.pid;
}

void SerialPort::Refuse(const PortLock::Leftover& leftover)
{
    openFailure.kind = OpenFailure::Kind::LeftLocked;
    openFailure.lockFile = leftover.lockFile;
    openFailure.holderPid = leftover.pid;
    openFailure.lockOwner = leftover.owner;
}

void SerialPort::TellOpenFailure(const QString& systemLocation, int systemError)
{
    openFailure.reason = qt_error_string(systemError);
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        openFailure.kind = OpenFailure::Kind::NotFound;
        break;
    case EBUSY:
        // Another program holds the device in exclusive mode.
        openFailure.kind = OpenFailure::Kind::InUse;
        break;
    case EACCES:
    case EPERM:
        if (!MayUse(systemLocation) && errno == EACCES) {
            openFailure.kind = OpenFailure::Kind::NotPermitted;
            openFailure.group = UsersGroup(systemLocation);
        } else {
            openFailure.kind = OpenFailure::Kind::Other;
        }
        break;
    default:
        openFailure.kind = OpenFailure::Kind::Other;
        break;
    }
}

bool SerialPort::DeviceGone() const
{
    if (fd < 0)
        return false;
    pollfd device {fd, POLLIN, 0};
    if (::poll(&device, 1, 0) < 0)
        return false;
    // A terminal whose device went away is hung up for good.
    return (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialPort::Close()
{
    CloseDevice();
    lastError = NoError;
    errorText.clear();
}

void SerialPort::CloseDevice()
{
    sentLook.stop();
    closing = false;
    ClosingPorts().removeAll(this);
    // The notifiers may be the ones whose signal runs now: they go once it has returned.
    for (QSocketNotifier** notifier : {&readable, &writable}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->disconnect(this);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
    if (fd >= 0) {
        // What the device has not taken by now it will not take (a modem that holds CTS
        // low): a close would wait up to half a minute for it.
        int held = 0;
        if (::ioctl(fd, TIOCOUTQ, &held) == 0 && held > 0)
            ::tcflush(fd, TCOFLUSH);
        if (before)
            ::tcsetattr(fd, TCSANOW, before.get());
        ::ioctl(fd, TIOCNXCL);
        // The lock goes while the device is still held open: until it is let go, the device
        // cannot pass to another adapter or pseudo-terminal, so the lock never names a
        // device that is not this program's.
        lock.Release();
        // A child started meanwhile may share the open device until it runs its program:
        // the advisory lock goes now all the same.
        ::flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
    before.reset();
    input.clear();
    output.clear();
}

void SerialPort::SetDataTerminalReady(bool ready)
{
    if (fd < 0)
        return;
    // A pseudo-terminal has no modem lines: the refusal is no fault of the port.
    int line = TIOCM_DTR;
    ::ioctl(fd, ready ? TIOCMBIS : TIOCMBIC, &line);
}

qint64 SerialPort::Write(const QByteArray& bytes)
{
    if (fd < 0)
        return -1;
    output += bytes;
    return Push() ? bytes.size() : -1;
}

bool SerialPort::Push()
{
    while (fd >= 0 && !output.isEmpty()) {
        const ssize_t n = ::write(fd, output.constData(), size_t(output.size()));
        if (n > 0) {
            output.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        const int error = n < 0 ? errno : EIO;
        Fail(Gone(error) ? DeviceGoneError : WriteError, error);
        return false;
    }
    if (writable)
        writable->setEnabled(!output.isEmpty());
    return fd >= 0;
}

void SerialPort::AwaitSent(int msecs)
{
    if (fd < 0)
        return;
    sentBy.setRemainingTime(std::max(msecs, 0));
    // The driver tells nobody when it has sent its queue: it is looked at on a timer, as
    // the write notifier hands it what is still queued here.
    sentLook.start();
}

bool SerialPort::AllSent() const
{
    int held = 0;
    return output.isEmpty() && ::ioctl(fd, TIOCOUTQ, &held) == 0 && held == 0;
}

void SerialPort::LookWhetherSent()
{
    if (fd < 0) {
        sentLook.stop();
        return;
    }
    const bool sent = AllSent();
    if (!sent && !sentBy.hasExpired())
        return;
    sentLook.stop();
    if (closing) {
        FinishClosing();
        return;
    }
    emit Sent(sent);
}

void SerialPort::CloseWhenSent(int msecs)
{
    if (fd < 0 || AllSent()) {
        Close();
        return;
    }
    // Nothing is read any more; what the modem answers to the last bytes is not this
    // port's.
    if (readable)
        readable->setEnabled(false);
    closing = true;
    ClosingPorts().append(this);
    lastError = NoError;
    errorText.clear();
    AwaitSent(msecs);
}

void SerialPort::LetGoOfClosing(const QString& systemLocation)
{
    struct stat device {};
    if (::stat(QFile::encodeName(systemLocation).constData(), &device) != 0)
        return;
    for (SerialPort* port : QList<SerialPort*>(ClosingPorts())) {
        struct stat held {};
        if (::fstat(port->fd, &held) == 0 && held.st_rdev == device.st_rdev)
            port->FinishClosing();
    }
}

void SerialPort::FinishClosing()
{
    CloseDevice();
    if (deleteWhenClosed)
        deleteLater();
}

void SerialPort::DeleteWhenClosed()
{
    deleteWhenClosed = true;
    if (!closing)
        deleteLater();
}

SerialPort::Intake SerialPort::TakeIn()
{
    Intake intake;
    char chunk[kReadSize];
    for (int reads = 0; fd >= 0 && reads < kReadsPerTurn; ++reads) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            // A short read is not all there is: a terminal hands over what its line
            // discipline holds, and bytes its driver has taken in but not passed on yet
            // come with the next read. Only a read that finds nothing ends the intake.
            input.append(chunk, n);
            intake.took = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Input that another process on the same device took first leaves nothing to
        // read: the port is as good as before.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        intake.systemError = n < 0 ? errno : EIO;
        intake.error = n == 0 || Gone(intake.systemError) ? DeviceGoneError : ReadError;
        break;
    }
    return intake;
}

void SerialPort::InputArrived()
{
    const Intake intake = TakeIn();
    const QPointer<SerialPort> alive(this);
    if (intake.took)
        emit DataAvailable();
    if (alive && intake.error != NoError)
        Fail(intake.error, intake.systemError);
}

void SerialPort::ReadWaiting()
{
    if (fd < 0)
        return;
    // The read notifier will not tell of what is taken in here, and it finds a failure
    // again by itself.
    if (TakeIn().took)
        QMetaObject::invokeMethod(this, &SerialPort::DataAvailable, Qt::QueuedConnection);
}

void SerialPort::DiscardInput()
{
    if (fd < 0)
        return;
    ::tcflush(fd, TCIFLUSH);
    input.clear();
}

QByteArray SerialPort::Read(qint64 count)
{
    if (count <= 0)
        return {};
    const QByteArray taken = input.left(count);
    input.remove(0, taken.size());
    return taken;
}

void SerialPort::Fail(Error code, int systemError)
{
    if (fd < 0)
        return;
    // A port that closes once its output is sent has nobody to tell.
    if (closing) {
        FinishClosing();
        return;
    }
    lastError = code;
    errorText = qt_error_string(systemError);
    const QPointer<SerialPort> alive(this);
    emit ErrorOccurred(code);
    // A failing device fails again at every look: it is told once, and let go.
    if (alive)
        CloseDevice();
}
