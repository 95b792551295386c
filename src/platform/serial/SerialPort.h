#pragma once

#include "platform/serial/OwnPortLock.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QSocketNotifier;
struct termios;

// One serial device: opened with its speed and framing, written, read and looked ahead
// at; it tells of arriving input and of errors (with the error's code). Input arrival is
// always reported from the event loop, never from inside a call on this object.
class SerialPort : public QObject {
    Q_OBJECT
public:
    enum class Parity { None, Even, Odd };
    enum class StopBits { One, Two };

    struct Settings {
        // One of the standard speeds (50 to 4000000 bit/s).
        qint32 baudRate = 9600;
        int dataBits = 8;
        Parity parity = Parity::None;
        StopBits stopBits = StopBits::One;
        bool ctsFlowControl = false;
        bool dtrFlowControl = false;
        bool xonXoffFlowControl = false;
    };

    // The failures of an open port, as ErrorOccurred and LastError give them; numbered as
    // the serial layer the port was first built on numbered them.
    enum Error { NoError = 0, WriteError = 7, ReadError = 8, DeviceGoneError = 9 };

    // Why the last Open failed.
    struct OpenFailure {
        enum class Kind {
            None,
            InUse,        // another program's lock file names a live process, another
                          // process holds an advisory lock (flock) on the device, or the
                          // device is held in exclusive mode
            LeftLocked,   // a lock file of a process that has ended, which this user may
                          // not remove
            NotPermitted, // this user may not read and write the device
            NotFound,     // no device at that path (an adapter pulled out)
            Other,
        };
        Kind kind = Kind::None;
        // InUse by a lock, or LeftLocked: the lock file and the process it names (0 when
        // it names none). InUse by an advisory lock: no file, and the process that holds
        // it where the system tells it.
        QString lockFile;
        qint64 holderPid = 0;
        // LeftLocked: the lock file's owner, who (or the administrator) may remove it.
        QString lockOwner;
        // NotPermitted: the device's group, when that group may read and write it.
        QString group;
        // The system's reason, in its words; for an advisory lock, who holds it.
        QString reason;
    };

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Locks the port (OwnPortLock) and opens the device with an advisory lock (flock) on
    // it, in exclusive mode, raw, with the settings; a flow-control line that the device
    // cannot drive (a pseudo-terminal has no DTR) is not a failure. A port that another
    // program has locked in any of these ways is not opened (or, where only the advisory
    // lock tells it, let go untouched), and its lock is left as it is. Nothing here waits: neither on the
    // device nor on whatever stands in a lock folder. Errors while opening are not reported
    // through ErrorOccurred: the result says it, and LastOpenFailure why.
    bool Open(const QString& systemLocation, const Settings& settings);
    const OpenFailure& LastOpenFailure() const { return openFailure; }
    bool IsOpen() const { return fd >= 0 && !closing; }
    // The device path given to the last Open.
    const QString& SystemLocation() const { return openedAt; }
    // The open port's device has gone (an adapter pulled, the far end of a pseudo-terminal
    // closed). The device tells at once; the port notices it only once the event loop
    // delivers the failing read, and a request may come first.
    bool DeviceGone() const;
    // Gives the device its settings from before the Open back, lets it go and removes the
    // lock; output the device has not taken by then is dropped.
    void Close();
    // Closes the port once its output has been sent, or once msecs have passed: the port
    // counts as closed at once. An Open of the same device meanwhile closes it at once.
    void CloseWhenSent(int msecs);
    bool IsClosing() const { return closing; }
    // The port deletes itself once it has closed (at once when it is not closing).
    void DeleteWhenClosed();

    // Raises or drops DTR; a modem set up by AT&F hangs up while it is dropped.
    void SetDataTerminalReady(bool ready);
    // Queues bytes for sending, handing the device at once what it takes; -1 when the port
    // is not open. Nothing waits for the device: a modem that holds the line (XOFF, CTS
    // low) gets the rest once it lets it go.
    qint64 Write(const QByteArray& bytes);
    // Watches the output written so far until the driver has sent it (its queue is empty),
    // or until msecs have passed: Sent tells which, from the event loop. A later call
    // watches all output written by then, with a bound of its own.
    void AwaitSent(int msecs);
    qint64 BytesAvailable() const { return input.size(); }
    // Takes in what the system holds for the port now, without waiting for more, so that
    // Peek sees input that the event loop has not delivered yet.
    void ReadWaiting();
    // Drops every byte that has arrived and not been read, also what the system still
    // holds for the port.
    void DiscardInput();
    QByteArray Read(qint64 count);
    // All unread input, left unread.
    QByteArray Peek() const { return input; }
    int LastError() const { return lastError; }
    // The system's words for the last error.
    QString ErrorText() const { return errorText; }

signals:
    void DataAvailable();
    void ErrorOccurred(int code);
    // The output that AwaitSent watched has been sent (true), or its bound has passed.
    void Sent(bool allSent);

private:
    // What one look at the device found: whether bytes came, and a failure.
    struct Intake {
        bool took = false;
        Error error = NoError;
        int systemError = 0;
    };

    bool Refused(const QString& systemLocation);
    // Takes the advisory lock on the open device; true when another process holds it.
    bool LockedElsewhere(const QString& systemLocation);
    void Refuse(const PortLock::Holder& holder);
    void Refuse(const PortLock::Leftover& leftover);
    // Sets the device up for the port's use; 0, or the system's error.
    int TakeDevice(const Settings& settings);
    void TellOpenFailure(const QString& systemLocation, int systemError);
    Intake TakeIn();
    void InputArrived();
    // Hands the device what it takes of the queued output; false once the device failed.
    bool Push();
    void Fail(Error code, int systemError);
    void CloseDevice();
    // A port of this device that waits to close after its output closes now: the device
    // is held in exclusive mode until then.
    static void LetGoOfClosing(const QString& systemLocation);
    void FinishClosing();
    // Whether the queued output and the driver's queue are empty.
    bool AllSent() const;
    void LookWhetherSent();

    int fd = -1;
    OwnPortLock lock;
    // The device's settings from before the Open.
    std::unique_ptr<termios> before;
    QSocketNotifier* readable = nullptr;
    QSocketNotifier* writable = nullptr;
    QByteArray input;
    QByteArray output;
    QString openedAt;
    OpenFailure openFailure;
    int lastError = NoError;
    QString errorText;
    // AwaitSent's look at the driver's queue, and its bound.
    QTimer sentLook;
    QDeadlineTimer sentBy;
    bool closing = false;
    bool deleteWhenClosed = false;
};
