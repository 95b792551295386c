#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

class QLockFile;
class QLocalServer;
class QLocalSocket;

// One running copy per bundle identifier (letter case ignored): the copy that holds a lock
// file in the user's runtime folder is the running one, and it listens on a local socket
// beside the lock for messages (links, a reopen) that later launches hand over before they
// exit. A hand-over is one thing or the other: the running copy offers to take a message
// ("ok"), and carries it out only once the launch, still waiting, confirms ("go"); a launch
// that gave up has closed its end, and its message is dropped. While the copy is starting
// up it holds the messages and tells their launches to go on waiting.
// A lock left by a copy that died is taken over.
// Messages pass between the user's own processes only: the folder must be private (see
// PrivateFolder), the running copy closes a connection from another user's process unread,
// and a launch writes nothing to a socket that another user's process listens on. Where
// that cannot be had, this copy runs on its own: it neither hands over nor listens, and
// says why on standard error.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // directory: where the lock and the socket live; made with mode 0700 when missing.
    explicit SingleInstance(const QString& bundleIdentifier, const QString& directory = DefaultDirectory(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR where it is a private folder, as a session's runtime folder ought to
    // be (made when missing); otherwise "telvanta-" and the effective user's number in the
    // temporary folder.
    static QString DefaultDirectory();

    // True when another running copy holds the lock. Otherwise this copy takes the lock
    // (once; asking again keeps it) and starts listening for messages. When the lock can
    // neither be taken nor found held (a folder without write access), the answer is
    // false: a copy that cannot tell must not refuse to run. False as well, without taking
    // the lock, once this copy runs on its own: its folder is not private, or the copy it
    // tried to hand a message to is another user's.
    bool IsAnotherCopyRunning();

    enum class Delivery {
        // The running copy took the message, and carries it out.
        Taken,
        // It did not, and does not carry it out.
        NotTaken,
        // The folder is not private, or another user's process listens there (or put the
        // socket file there): nothing was written, and this copy now runs on its own.
        NotOurs,
    };
    // Hands message, whole, to the running copy, in an event loop of its own. NotTaken when
    // none listens (a copy that is only about to listen is tried for 2 s), none answers
    // within 2 s (a copy still starting up asks to wait, each time for 2 s more), or the
    // message is longer than a running copy takes (1 MiB).
    Delivery SendMessage(const QString& message);

    // The running copy's start-up is far enough to carry out messages: the ones held so
    // far and every later one are offered to their launches. Until then they are held.
    void TakeMessages();

signals:
    // A later launch handed over message; it is to be carried out.
    void MessageReceived(const QString& message);

private:
    class Incoming;

    bool FolderIsPrivate();
    // The owner of what stands at the socket's path, when that is another user.
    std::optional<uid_t> SocketFileOfAnotherUser() const;
    void RunAlone(const QString& reason);
    void Listen();
    void Accept();

    QString m_directory;
    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_taking = false;
    bool m_runsAlone = false;
};
