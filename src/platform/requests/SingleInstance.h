#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

class AdvisoryLock;
class PrivateFolder;
class QLocalServer;
class QLocalSocket;

// One running copy per bundle identifier (letter case ignored): the copy that holds an
// advisory lock on a file in the user's runtime folder is the running one, and it listens
// on a local socket beside the lock for messages (links, a reopen) that later launches hand
// over before they exit. A hand-over is one thing or the other: the running copy offers to
// take a message ("ok"), and carries it out only once the launch, still waiting, confirms
// ("go"); a launch that gave up has closed its end, and its message is dropped. While the copy is starting
// up it holds the messages and tells their launches to go on waiting.
// The system drops the lock of a copy that died, so its file is taken over whatever it
// holds (it may be empty or half written after a crash). A copy that holds the lock but
// cannot make its socket says so once; later launches then find no listener.
// A lock file that cannot be opened (a file of root's that "sudo -E" left, a folder, a
// symbolic link) is stepped around: the next of a few names in the same folder is tried,
// always in the same order, so the copies still meet at the first name that serves, each
// name with a socket of its own beside it.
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
    // neither be taken nor found held at any of its names (a folder without write access,
    // a full disk, files that cannot be opened at every name), the answer is false and this copy runs on its own: a copy that cannot tell must not
    // refuse to run. False as well, without taking the lock, once this copy runs on its
    // own for another reason: its folder is not private, or no copy listened where it
    // tried to hand a message over, or that copy is another user's.
    bool IsAnotherCopyRunning();

    // Why the lock could be had at none of its names, for the user; empty when it could,
    // or was not looked for.
    QString LockProblem() const { return m_lockProblem; }

    // This copy neither holds the lock nor hands messages over (see IsAnotherCopyRunning).
    bool RunsAlone() const { return m_runsAlone; }

    enum class Delivery {
        // The running copy took the message, and carries it out.
        Taken,
        // It did not, and does not carry it out.
        NotTaken,
        // The folder is not private, or another user's process listens there (or put the
        // socket file there): nothing was written, and this copy now runs on its own.
        NotOurs,
        // No copy listens (a copy that is only about to listen is tried for 2 s): the copy
        // that holds the lock could not make its socket. This copy now runs on its own.
        NoListener,
    };
    // Hands message, whole, to the running copy, in an event loop of its own. NotTaken when
    // the copy does not answer within 2 s (a copy still starting up asks to wait, each
    // time for 2 s more), or the message is longer than a running copy takes (1 MiB).
    Delivery SendMessage(const QString& message);

    // The running copy's start-up is far enough to carry out messages: the ones held so
    // far and every later one are offered to their launches. Until then they are held.
    void TakeMessages();

signals:
    // A later launch handed over message; it is to be carried out.
    void MessageReceived(const QString& message);

private:
    class Incoming;

    // Opens the folder, once; false, and this copy runs on its own, when it is not private.
    bool FolderIsPrivate();
    // The owner of what stands at the socket's name in the folder, when that is another user.
    std::optional<uid_t> SocketFileOfAnotherUser() const;
    // Where a name in the folder is, as the user would look for it.
    QString ShownPath(const QString& name) const;
    // The names of the lock and its socket at step (0 for the first), in the order tried.
    QString LockName(int step) const;
    QString SocketName(int step) const;
    void RunAlone(const QString& reason);
    void Listen();
    void Accept();

    QString m_directory;
    QString m_baseName;
    // The socket beside the lock that is held, by this copy or the running one.
    QString m_socketName;
    QString m_lockProblem;
    // Lock and socket are made through the descriptor of the folder that was checked.
    std::unique_ptr<PrivateFolder> m_folder;
    std::unique_ptr<AdvisoryLock> m_lock;
    // Removed, with its socket file, before the lock goes (~SingleInstance): a copy that
    // takes the lock next makes a socket file of its own at the same name.
    QLocalServer* m_server = nullptr;
    bool m_taking = false;
    bool m_runsAlone = false;
};
