#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

// One serial device: opened with its speed and framing, written, read and looked ahead
// at; it tells of arriving input and of errors (with the error's code). Input arrival is
// always reported from the event loop, never from inside a call on this object.
class SerialPort : public QObject {
    Q_OBJECT
public:
    enum class Parity { None, Even, Odd };
    enum class StopBits { One, Two };

    struct Settings {
        qint32 baudRate = 9600;
        int dataBits = 8;
        Parity parity = Parity::None;
        StopBits stopBits = StopBits::One;
        bool ctsFlowControl = false;
        bool dtrFlowControl = false;
        bool xonXoffFlowControl = false;
    };

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Opens the device; a flow-control line that the device cannot drive (a
    // pseudo-terminal has no DTR) is not a failure. Errors while opening are not reported
    // through ErrorOccurred: the result says it.
    bool Open(const QString& systemLocation, const Settings& settings);
    bool IsOpen() const;
    // The open port's device has gone (an adapter pulled, the far end of a pseudo-terminal
    // closed). The device tells at once; the serial layer notices it only once the event
    // loop delivers the failing read, and a request may come first.
    bool DeviceGone() const;
    void Close();

    // Queues bytes for sending; -1 when the port is not open.
    qint64 Write(const QByteArray& bytes);
    // Pushes queued output to the device and waits at most msecs for it to leave.
    bool WaitWritten(int msecs);
    qint64 BytesAvailable() const;
    QByteArray Read(qint64 count);
    // All unread input, left unread.
    QByteArray Peek() const;
    int LastError() const;
    // The system's words for the last error, as the serial layer took them.
    QString ErrorText() const;

signals:
    void DataAvailable();
    void ErrorOccurred(int code);

private:
    void OnError(int code);

    QSerialPort* port;
    bool opening = false;
};
