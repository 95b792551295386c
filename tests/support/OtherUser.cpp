#include "support/OtherUser.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The children run system calls only, on buffers of their own: after a fork, another
// thread of the test may have held a lock that no one will release.
namespace {

constexpr int kMaxConnections = 16;
constexpr size_t kMaxBytes = 64 * 1024;

// The other user as far as sockets tell (the effective user), root for files (the file
// system user, allowed since the real user stays root).
bool BecomeOtherUser()
{
    if (::setresuid(static_cast<uid_t>(-1), OtherUser::kUser, static_cast<uid_t>(-1)) != 0)
        return false;
    ::setfsuid(0);
    return ::setfsuid(static_cast<uid_t>(-1)) == 0;
}

bool Address(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// To a pipe, or (socket true) to a connection that the other end may have closed: no
// SIGPIPE then, only an error.
void WriteAll(int fd, const char* bytes, size_t size, bool socket = false)
{
    while (size > 0) {
        const ssize_t written = socket ? ::send(fd, bytes, size, MSG_NOSIGNAL) : ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= size_t(written);
    }
}

// Reads fd to its end (or until timeoutMs passes with nothing), appending to buffer.
void ReadToEnd(int fd, char* buffer, size_t& size, int timeoutMs)
{
    for (;;) {
        pollfd one{fd, POLLIN, 0};
        if (::poll(&one, 1, timeoutMs) <= 0)
            return;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        const size_t keep = std::min(size_t(got), kMaxBytes - size);
        std::memcpy(buffer + size, chunk, keep);
        size += keep;
    }
}

[[noreturn]] void ListenAsOtherUser(const QByteArray& path, int ready, int stop, int result)
{
    sockaddr_un address;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!BecomeOtherUser() || !Address(path, address) || listener < 0
        || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, kMaxConnections) != 0)
        _exit(1);
    WriteAll(ready, "1", 1);
    static char transcript[kMaxBytes];
    size_t size = 0;
    int connections[kMaxConnections];
    int count = 0;
    // Until the test says stop (a byte): connections are taken as they come, and read at
    // the end.
    for (;;) {
        pollfd both[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(both, 2, -1) < 0 && errno != EINTR)
            break;
        if (both[1].revents != 0)
            break;
        if (both[0].revents != 0 && count < kMaxConnections) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
                connections[count++] = connection;
        }
    }
    // Connections still waiting to be taken, then what each one wrote.
    pollfd waiting{listener, POLLIN, 0};
    while (count < kMaxConnections && ::poll(&waiting, 1, 0) > 0) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            break;
        connections[count++] = connection;
    }
    for (int i = 0; i < count; ++i)
        ReadToEnd(connections[i], transcript, size, 5000);
    WriteAll(result, transcript, size);
    _exit(0);
}

[[noreturn]] void LaunchAsOtherUser(const QByteArray& path, const QByteArray& message, int result)
{
    sockaddr_un address;
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!BecomeOtherUser() || !Address(path, address) || connection < 0
        || ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        WriteAll(result, "n", 1);
        _exit(0);
    }
    WriteAll(connection, message.constData(), size_t(message.size()), true);
    WriteAll(connection, "\n", 1, true);
    static char heard[kMaxBytes];
    size_t size = 0;
    bool confirmed = false;
    bool closed = false;
    for (;;) {
        pollfd one{connection, POLLIN, 0};
        if (::poll(&one, 1, 5000) <= 0)
            break;
        const ssize_t got = ::read(connection, heard + size, kMaxBytes - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            closed = true;
            break;
        }
        size += size_t(got);
        if (!confirmed && size >= 3 && std::memcmp(heard + size - 3, "ok\n", 3) == 0) {
            WriteAll(connection, "go\n", 3, true);
            confirmed = true;
        }
    }
    WriteAll(result, closed ? "c" : "t", 1);
    WriteAll(result, heard, size);
    _exit(0);
}

QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        pollfd one{fd, POLLIN, 0};
        if (::poll(&one, 1, 20000) <= 0)
            return bytes;
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

void EndChild(pid_t& child)
{
    if (child <= 0)
        return;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    child = -1;
}

void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

namespace OtherUser {

bool Available()
{
    return ::geteuid() == 0;
}

bool Own(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), kUser, kUser) == 0;
}

} // namespace OtherUser

OtherUserCopy::OtherUserCopy(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2] = {-1, -1}, stop[2] = {-1, -1}, result[2] = {-1, -1};
    if (::pipe2(ready, O_CLOEXEC) == 0 && ::pipe2(stop, O_CLOEXEC) == 0 && ::pipe2(result, O_CLOEXEC) == 0)
        m_child = ::fork();
    if (m_child == 0) {
        for (int fd : {ready[0], stop[1], result[0]})
            ::close(fd);
        ListenAsOtherUser(name, ready[1], stop[0], result[1]);
    }
    for (int fd : {ready[1], stop[0], result[1]})
        Close(fd);
    m_stop = stop[1];
    m_result = result[0];
    char answer = 0;
    pollfd one{ready[0], POLLIN, 0};
    m_listening = m_child > 0 && ::poll(&one, 1, 20000) > 0 && ::read(ready[0], &answer, 1) == 1;
    Close(ready[0]);
}

OtherUserCopy::~OtherUserCopy()
{
    EndChild(m_child);
    Close(m_stop);
    Close(m_result);
}

QByteArray OtherUserCopy::Transcript()
{
    if (m_child <= 0)
        return {};
    // A byte, not the pipe's end: a child forked since holds that end open too.
    WriteAll(m_stop, "s", 1);
    const QByteArray transcript = ReadAll(m_result);
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
    return transcript;
}

OtherUserLaunch::OtherUserLaunch(const QString& path, const QByteArray& message)
{
    const QByteArray name = QFile::encodeName(path);
    int result[2] = {-1, -1};
    // The test's end does not block, so Ended can look without waiting.
    if (::pipe2(result, O_CLOEXEC) == 0 && ::fcntl(result[0], F_SETFL, O_NONBLOCK) == 0)
        m_child = ::fork();
    if (m_child == 0) {
        ::close(result[0]);
        LaunchAsOtherUser(name, message, result[1]);
    }
    Close(result[1]);
    m_result = result[0];
}

OtherUserLaunch::~OtherUserLaunch()
{
    EndChild(m_child);
    Close(m_result);
}

bool OtherUserLaunch::Ended()
{
    if (m_child <= 0)
        return true;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(m_result, chunk, sizeof chunk);
        if (got > 0) {
            m_report.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        break;
    }
    // The end of its report: it has ended.
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
    m_connected = m_report.startsWith('c') || m_report.startsWith('t');
    m_closed = m_report.startsWith('c');
    m_heard = m_report.mid(1);
    return true;
}
