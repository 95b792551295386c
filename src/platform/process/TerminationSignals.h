#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a session that ends, kill, Ctrl-C in a terminal, a terminal
// that closes) as an ordinary quit request: the signal handler only notes the signal, and
// Received is emitted from the event loop, where quitting is safe. One object at a time;
// its end puts the system's default handling back.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Received();

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};
