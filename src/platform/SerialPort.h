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

    // Why the last Open failed.
    struct OpenFailure {
        enum class Kind {
            None,
            InUse,        // another program's lock file names a live process, or the
                          // device is held in exclusive mode
            LeftLocked,   // a lock file of a process that has ended, which this user may
                          // not remove
            NotPermitted, // this user may not read and write the device
            NotFound,     // no device at that path (an adapter pulled out)
            Other,
        };
        Kind kind = Kind::None;
        // InUse by a lock, or LeftLocked: the lock file and the process it names (0 when
        // it names none).
        QString lockFile;
        qint64 holderPid = 0;
        // LeftLocked: the lock file's owner, who (or the administrator) may remove it.
        QString lockOwner;
        // NotPermitted: the device's group, when that group may read and write it.
        QString group;
        // The system's reason, in its words.
        QString reason;
    };

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Opens the device; a flow-control line that the device cannot drive (a
    // pseudo-terminal has no DTR) is not a failure. A port that another program has
    // locked (PortLock) is not opened, and its lock is left as it is. Errors while opening
    // are not reported through ErrorOccurred: the result says it, and LastOpenFailure why.
    bool Open(const QString& systemLocation, const Settings& settings);
    const OpenFailure& LastOpenFailure() const { return openFailure; }
    bool IsOpen() const;
    // The device path given to the last Open.
    const QString& SystemLocation() const { return openedAt; }
    // The open port's device has gone (an adapter pulled, the far end of a pseudo-terminal
    // closed). The device tells at once; the serial layer notices it only once the event
    // loop delivers the failing read, and a request may come first.
    bool DeviceGone() const;
    void Close();

    // Raises or drops DTR; a modem set up by AT&F hangs up while it is dropped.
    void SetDataTerminalReady(bool ready);
    // Queues bytes for sending; -1 when the port is not open.
    qint64 Write(const QByteArray& bytes);
    // Pushes queued output to the device and waits at most msecs for it to leave.
    bool WaitWritten(int msecs);
    qint64 BytesAvailable() const;
    // Takes in what the system holds for the port now, without waiting for more, so that
    // Peek sees input that the event loop has not delivered yet.
    void ReadWaiting();
    // Drops every byte that has arrived and not been read, also what the system still
    // holds for the port.
    void DiscardInput();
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
    void OnError(int code, int systemError);
    bool Refused(const QString& systemLocation);
    void TellOpenFailure(const QString& systemLocation);

    QSerialPort* port;
    // Opening or setting the modem lines: the serial layer's errors meanwhile are told by
    // the result, not as failures of the port.
    bool settingLines = false;
    QString openedAt;
    OpenFailure openFailure;
};
