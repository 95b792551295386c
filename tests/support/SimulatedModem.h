#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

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
    };

    void OpenLine();
    void ReadMaster();
    void AnswerLine(const QByteArray& line);
    void Write(const QByteArray& bytes);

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
};
