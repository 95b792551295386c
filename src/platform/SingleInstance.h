#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLockFile;
class QLocalServer;
class QLocalSocket;

// One running copy per bundle identifier (letter case ignored): the copy that holds a lock
// file in the user's runtime folder is the running one, and it listens on a local socket
// beside the lock for messages (links, a reopen) that later launches hand over before they
// exit; it answers each one it reads, so a later launch can tell a hung copy.
// A lock left by a copy that died is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // directory: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(const QString& bundleIdentifier, const QString& directory = DefaultDirectory(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString DefaultDirectory();

    // True when another running copy holds the lock. Otherwise this copy takes the lock
    // (once; asking again keeps it) and starts listening for messages. When the lock can
    // neither be taken nor found held (a folder without write access), the answer is
    // false: a copy that cannot tell must not refuse to run.
    bool IsAnotherCopyRunning();

    // Hands message, whole, to the running copy and waits up to 2 s for its answer, in an
    // event loop of its own; false when none listens, none answers in time, or the message
    // is longer than a running copy takes (1 MiB).
    bool SendMessage(const QString& message) const;

signals:
    // A later launch handed over message.
    void MessageReceived(const QString& message);

private:
    void Listen();
    void Accept();
    void Read(QLocalSocket* socket);

    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
