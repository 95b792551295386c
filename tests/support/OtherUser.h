#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Processes of another user of the machine (nobody, 65534), the way someone who shares it
// would run them against this user's programs. Only root can start them, so tests that
// need them skip elsewhere. Each is a child process whose effective user is the other one,
// which is what the far end of a local socket sees, while its file access stays root's:
// it reaches a socket in a folder of the test's as a squatter reaches one in a shared
// folder, and a socket file it makes belongs to root unless the test hands it over.
namespace OtherUser {

constexpr uid_t kUser = 65534;

// Root may start them here; a test skips otherwise.
bool Available();

// Gives what stands at path (not followed when a symbolic link) to the other user.
bool Own(const QString& path);

} // namespace OtherUser

// A copy of another user's: listens at path, answers nothing, and keeps every byte that
// any connection writes to it.
class OtherUserCopy {
public:
    explicit OtherUserCopy(const QString& path);
    ~OtherUserCopy();
    OtherUserCopy(const OtherUserCopy&) = delete;
    OtherUserCopy& operator=(const OtherUserCopy&) = delete;

    // It listens at path.
    bool Listening() const { return m_listening; }
    // Ends it, after reading each connection made so far to its end: everything written
    // to it.
    QByteArray Transcript();

private:
    pid_t m_child = -1;
    int m_stop = -1;
    int m_result = -1;
    bool m_listening = false;
};

// A launch of another user's: connects to path, writes message and a line end, and
// confirms with "go" once it hears "ok", as a launch of this program hands over a link.
// It reads until the other end closes, or for 5 s.
class OtherUserLaunch {
public:
    OtherUserLaunch(const QString& path, const QByteArray& message);
    ~OtherUserLaunch();
    OtherUserLaunch(const OtherUserLaunch&) = delete;
    OtherUserLaunch& operator=(const OtherUserLaunch&) = delete;

    // It has ended; does not wait (a test waits with QTRY or qWaitFor, running the loop).
    bool Ended();
    // It connected, and the other end closed the connection (rather than its 5 s passing).
    bool Connected() const { return m_connected; }
    bool ClosedByTheOtherEnd() const { return m_closed; }
    // What it heard.
    QByteArray Heard() const { return m_heard; }

private:
    pid_t m_child = -1;
    int m_result = -1;
    bool m_connected = false;
    bool m_closed = false;
    QByteArray m_report;
    QByteArray m_heard;
};
