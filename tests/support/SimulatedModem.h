#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
#include <thread>

class QSocketNotifier;

// A modem at the far end of a pseudo-terminal. The program opens PortPath() as its
// serial port; the modem records every byte that arrives and answers command lines as the
// test scripts it. It runs on the event loop, so tests wait for it with QTest::qWaitFor
// or QSignalSpy::wait.
class SimulatedModem : public QObject {
    Q_OBJECT
public:
    SimulatedModem();
    ~SimulatedModem() override;

    QString PortPath() const { return path; }

    // Every command line (ended by CR) that begins with prefix, ignoring case, is answered
    // with these chunks, written one by one with a short gap so that the reader gets them
    // in separate reads. An empty list makes the modem stay silent for that command. The
    // prefix "+++" answers the escape sequence, which has no CR.
    void Answer(const QByteArray& prefix, const QList<QByteArray>& chunks);
    // As Answer, but the modem first carries the command out for delayMs (a reset that
    // takes seconds, an abort). The prefix "\x1b" answers an ESC that stands before any
    // command line, as a modem aborts a dial at any character.
    void AnswerAfter(const QByteArray& prefix, int delayMs, const QList<QByteArray>& chunks);
    // While a command is being carried out, the command lines that arrive are lost, as
    // modems that do not buffer their input lose them.
    void LoseLinesWhileBusy(bool lose) { losesLines = lose; }
    // While a command with this prefix is carried out, the command lines that arrive are
    // lost, as a modem or phone loses them during a reset; other commands keep them.
    void LosesLinesDuring(const QByteArray& prefix);
    // The command lines the modem lost so far.
    QList<QByteArray> LostLines() const { return lost; }
    // The command lines the modem took as commands (neither lost nor data), without CR.
    QList<QByteArray> TakenLines() const { return taken; }

    // The modem goes off hook into data mode, as on a data line's answer: answer is sent
    // at the byte rate of a line of bitsPerSecond (ten bits a byte), its first byte now and
    // the rest from a thread of its own, as a line sends whatever the program's event loop
    // is doing; from its first byte every byte that arrives is data, until the escape
    // sequence "+++", answered by its rule, brings the modem back to commands, or the
    // program closes its port, which drops DTR and so hangs the modem up.
    void Connect(const QByteArray& answer, int bitsPerSecond);
    bool InDataMode() const { return dataMode; }

    // A second program opens the port without a lock, as a prober does; once it reads, it
    // takes every answer that reaches it first (opened before the program's port, it is
    // woken first).
    void OpenProber();
    void ProberReads(bool reads) { proberReads = reads; }
    QByteArray ProberReceived() const { return proberReceived; }
    // Writes chunks to the line unasked, with the same gaps.
    void Send(const QList<QByteArray>& chunks);

    // Every byte received so far, and the command lines among them (CR included).
    QByteArray Received() const { return received; }
    QList<QByteArray> CommandLines() const;
    void ClearReceived();
    // Milliseconds from the modem's start to the arrival of the received byte at offset.
    qint64 ArrivalMs(qsizetype offset) const;

    // The line goes away: both ends of the pseudo-terminal close.
    void CloseLine();
    // The modem comes back on a new line at the same PortPath(), as a replugged adapter
    // comes back under its old name; the scripted answers stay.
    void Replug();
    // Descriptors of this process, besides the modem's own, that hold the port open.
    int OpenedElsewhere() const;

    // Gap between two chunks of one answer.
    static constexpr int kChunkGapMs = 40;

signals:
    void BytesReceived();

private:
    struct Rule {
        QByteArray prefix;
        QList<QByteArray> chunks;
        int delayMs = 0;
        bool losesLines = false;
    };

    void OpenLine();
    void ReadMaster();
    void AnswerLine(const QByteArray& line);
    void Write(const QByteArray& bytes);
    void JoinLine();
    void DeviceClosed();

    QTemporaryDir linkFolder{QDir::tempPath() + QStringLiteral("/telvanta-modem-XXXXXX")};
    QString devicePath;
    int master = -1;
    int slave = -1;
    QString path;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
    // The end offset of each read from the line, with the time it came.
    QList<std::pair<qsizetype, qint64>> arrivals;
    QElapsedTimer clock;
    qsizetype answeredUpTo = 0;
    QList<Rule> rules;
    bool losesLines = false;
    qint64 busyUntilMs = 0;
    qint64 losingUntilMs = 0;
    QList<QByteArray> lost;
    QList<QByteArray> taken;
    bool dataMode = false;
    std::thread lineSender;
    // Tells of every close of the device: a pseudo-terminal has no DTR, and the program's
    // close is what drops it.
    int closeWatch = -1;
    std::unique_ptr<QSocketNotifier> closeNotifier;
    int prober = -1;
    std::unique_ptr<QSocketNotifier> proberNotifier;
    QByteArray proberReceived;
    bool proberReads = false;
};
