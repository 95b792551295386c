#include "platform/SerialPort.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <poll.h>
#include <termios.h>

SerialPort::SerialPort(QObject* parent) : QObject(parent), port(new QSerialPort(this))
{
    // Queued, so input that the port reads while a caller waits for its output does not
    // re-enter that caller.
    connect(port, &QSerialPort::readyRead, this, &SerialPort::DataAvailable,
            Qt::QueuedConnection);
    connect(port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { OnError(int(error)); });
}

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const QString& systemLocation, const Settings& settings)
{
    Close();
    opening = true;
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
    port->clearError();
    opening = false;
    return opened;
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

void SerialPort::OnError(int code)
{
    // A bounded wait that runs out is the waiter's business, not a fault of the port.
    if (opening || code == QSerialPort::NoError || code == QSerialPort::TimeoutError)
        return;
    emit ErrorOccurred(code);
    // A device that vanished keeps its descriptor readable at end of file: without
    // closing, the port would report the same failure again and again.
    if (code == QSerialPort::ReadError || code == QSerialPort::ResourceError)
        port->close();
}
