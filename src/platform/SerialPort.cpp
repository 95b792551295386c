#include "platform/SerialPort.h"

#include "platform/PortLock.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether this user may read and write the device, as the open would judge it; errno
// tells why not.
bool MayUse(const QString& systemLocation)
{
    return ::faccessat(AT_FDCWD, systemLocation.toLocal8Bit().constData(), R_OK | W_OK,
                       AT_EACCESS)
           == 0;
}

// The group whose members may read and write the device ("dialout" on Debian); empty
// when no group may.
QString UsersGroup(const QString& systemLocation)
{
    struct stat status {};
    if (::stat(systemLocation.toLocal8Bit().constData(), &status) != 0
        || (status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    std::vector<char> buffer(16384);
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->gr_name);
}

} // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent), port(new QSerialPort(this))
{
    // Queued, so input that the port reads while a caller waits for its output does not
    // re-enter that caller.
    connect(port, &QSerialPort::readyRead, this, &SerialPort::DataAvailable,
            Qt::QueuedConnection);
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // The serial layer reports the error straight after the failing call: errno is
        // still that call's.
        const int systemError = errno;
        OnError(int(error), systemError);
    });
}

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const QString& systemLocation, const Settings& settings)
{
    Close();
    openFailure = {};
    openedAt = systemLocation;
    if (Refused(systemLocation))
        return false;
    settingLines = true;
    port->setPortName(systemLocation);
    port->setBaudRate(settings.baudRate);
    port->setDataBits(QSerialPort::DataBits(settings.dataBits));
    switch (settings.parity) {
    case Parity::None: port->setParity(QSerialPort::NoParity); break;
    case Parity::Even: port->setParity(QSerialPort::EvenParity); break;
    case Parity::Odd: port->setParity(QSerialPort::OddParity); break;
    }
    port->setStopBits(settings.stopBits == StopBits::Two ? QSerialPort::TwoStop
                                                          : QSerialPort::OneStop);
    port->setFlowControl(settings.ctsFlowControl ? QSerialPort::HardwareControl
                                                 : QSerialPort::NoFlowControl);
    const bool opened = port->open(QIODevice::ReadWrite);
    if (opened) {
        if (settings.dtrFlowControl)
            port->setDataTerminalReady(true);
        if (settings.xonXoffFlowControl) {
            // QSerialPort offers either RTS/CTS or XON/XOFF; the modem line wants both.
            termios attributes {};
            if (::tcgetattr(int(port->handle()), &attributes) == 0) {
                attributes.c_iflag |= IXON | IXOFF;
                ::tcsetattr(int(port->handle()), TCSANOW, &attributes);
            }
        }
    }
    if (!opened)
        TellOpenFailure(systemLocation);
    port->clearError();
    settingLines = false;
    return opened;
}

bool SerialPort::Refused(const QString& systemLocation)
{
    // Read before the serial layer takes its own lock, which counts a lock file that it
    // cannot parse, or whose process has another name, as stale and deletes it.
    if (const std::optional<PortLock::Holder> holder = PortLock::HeldByOther(systemLocation)) {
        openFailure.kind = OpenFailure::Kind::InUse;
        openFailure.lockFile = holder->lockFile;
        openFailure.holderPid = holder->pid;
        return true;
    }
    if (const std::optional<PortLock::Leftover> left = PortLock::LeftBehind(systemLocation)) {
        openFailure.kind = OpenFailure::Kind::LeftLocked;
        openFailure.lockFile = left->lockFile;
        openFailure.holderPid = left->pid;
        openFailure.lockOwner = left->owner;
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

void SerialPort::TellOpenFailure(const QString& systemLocation)
{
    openFailure.reason = port->errorString();
    switch (port->error()) {
    case QSerialPort::DeviceNotFoundError:
        openFailure.kind = OpenFailure::Kind::NotFound;
        break;
    case QSerialPort::PermissionError:
        // Also a device held in exclusive mode, or a lock of the serial layer's own kind.
        if (!MayUse(systemLocation) && errno == EACCES) {
            openFailure.kind = OpenFailure::Kind::NotPermitted;
            openFailure.group = UsersGroup(systemLocation);
        } else {
            openFailure.kind = OpenFailure::Kind::InUse;
        }
        break;
    default:
        openFailure.kind = OpenFailure::Kind::Other;
        break;
    }
}

bool SerialPort::IsOpen() const { return port->isOpen(); }

bool SerialPort::DeviceGone() const
{
    if (!port->isOpen())
        return false;
    pollfd device {int(port->handle()), POLLIN, 0};
    if (::poll(&device, 1, 0) < 0)
        return false;
    // A terminal whose device went away is hung up for good.
    return (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialPort::Close()
{
    if (port->isOpen())
        port->close();
    port->clearError();
}

void SerialPort::SetDataTerminalReady(bool ready)
{
    if (!port->isOpen())
        return;
    // A pseudo-terminal has no modem lines: the refusal is no fault of the port.
    settingLines = true;
    if (!port->setDataTerminalReady(ready))
        port->clearError();
    settingLines = false;
}

qint64 SerialPort::Write(const QByteArray& bytes)
{
    if (!port->isOpen())
        return -1;
    return port->write(bytes);
}

bool SerialPort::WaitWritten(int msecs)
{
    if (!port->isOpen())
        return false;
    port->flush();
    QDeadlineTimer deadline(msecs);
    while (port->isOpen() && port->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!port->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    if (port->error() == QSerialPort::TimeoutError)
        port->clearError();
    return port->isOpen() && port->bytesToWrite() == 0;
}

qint64 SerialPort::BytesAvailable() const { return port->isOpen() ? port->bytesAvailable() : 0; }

void SerialPort::ReadWaiting()
{
    if (!port->isOpen())
        return;
    port->waitForReadyRead(0);
    if (port->error() == QSerialPort::TimeoutError)
        port->clearError();
}

void SerialPort::DiscardInput()
{
    if (!port->isOpen())
        return;
    port->clear(QSerialPort::Input);
    port->readAll();
}

QByteArray SerialPort::Read(qint64 count)
{
    if (!port->isOpen())
        return {};
    return port->read(count);
}

QByteArray SerialPort::Peek() const
{
    if (!port->isOpen())
        return {};
    return port->peek(port->bytesAvailable());
}

int SerialPort::LastError() const { return int(port->error()); }

QString SerialPort::ErrorText() const { return port->errorString(); }

void SerialPort::OnError(int code, int systemError)
{
    // A bounded wait that runs out is the waiter's business, not a fault of the port.
    if (settingLines || code == QSerialPort::NoError || code == QSerialPort::TimeoutError)
        return;
    // A read woken for input that another process on the same device took first finds
    // nothing to read: the port is as good as before.
    const bool readFoundNothing = systemError == EAGAIN || systemError == EWOULDBLOCK
                                  || systemError == EINTR || code == QSerialPort::ReadError;
    if ((code == QSerialPort::ReadError || code == QSerialPort::ResourceError) && readFoundNothing
        && !DeviceGone()) {
        port->clearError();
        return;
    }
    emit ErrorOccurred(code);
    // A device that vanished keeps its descriptor readable at end of file: without
    // closing, the port would report the same failure again and again.
    if (code == QSerialPort::ReadError || code == QSerialPort::ResourceError)
        port->close();
}
