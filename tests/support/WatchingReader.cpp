/*
 * Forks a child that takes the other user's identity and stays joined to the test by a stream
 * socket pair. The constructor waits for the child's 'w', then Look and End send one-byte commands
 * that the child's poll loop serves along with the inotify events. Look gets a 'k' back; End gets
 * the whole record, which the child writes just before it exits and which Parse turns into a
 * Report. The static arrays holding that record are filled in the child alone, so the test process
 * learns of it only through the socket.
 */
#include "support/WatchingReader.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// The child runs system calls only, on buffers of its own: after a fork, another thread of
// the test may have held a lock that no one will release.
namespace {

// Fixed sizes, as the child must not allocate. A 257th entry is not recorded, and a file's bytes
// are sent up to the first 65536.
constexpr int kMaxFiles = 256;
constexpr size_t kMaxName = 256;
constexpr size_t kMaxBytes = 64 * 1024;
constexpr long kLifeMs = 90000;
constexpr int kAnswerMs = 30000;

// An entry waits to be opened while descriptor is negative and gone is false; TryOpen works on
// those alone.
struct Seen {
    char name[kMaxName];
    int descriptor;
    bool gone;
};
Seen seen[kMaxFiles];
int seenCount = 0;

void Send(int channel, const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
        // process. The error is not reported: the caller notices by the answer that does not come.
        const ssize_t sent = ::send(channel, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        at += sent;
        size -= size_t(sent);
    }
}

long NowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A file that appeared under name, unless one under that name still waits to be opened.
void Appeared(const char* name)
{
    const size_t length = std::strlen(name);
    if (length >= kMaxName || seenCount == kMaxFiles)
        return;
    for (int i = 0; i < seenCount; ++i)
        if (seen[i].descriptor < 0 && !seen[i].gone && std::strcmp(seen[i].name, name) == 0)
            return;
    // A name whose earlier entry was opened or is gone gets a new one, so a file replaced under
    // the same name can be read twice, once per content.
    Seen& file = seen[seenCount++];
    std::memcpy(file.name, name, length + 1);
    file.descriptor = -1;
    file.gone = false;
}

// Takes in every event waiting.
void Drain(int watch)
{
    alignas(inotify_event) static char events[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(watch, events, sizeof events);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // An event without a name is not about an entry of the folder, and folders are not
            // read.
            if (event->len > 0 && !(event->mask & IN_ISDIR))
                Appeared(event->name);
            // Records vary in length: len counts the name with its padding, so the next one starts
            // right after it.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

void TryOpen(int folder)
{
    for (int i = 0; i < seenCount; ++i) {
        Seen& file = seen[i];
        if (file.descriptor >= 0 || file.gone)
            continue;
        // The flags keep the open from following a link or waiting on a FIFO for a writer.
        file.descriptor = ::openat(folder, file.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // Only a missing file is given up. One refused for its access stays waiting, so a later
        // look can open it once its mode allows.
        file.gone = file.descriptor < 0 && errno == ENOENT;
    }
}

// Each name that appeared ('a', the name, a zero), then each file opened ('r', the name, a
// zero, the size and the bytes).
void Tell(int channel)
{
    for (int i = 0; i < seenCount; ++i) {
        Send(channel, "a", 1);
        Send(channel, seen[i].name, std::strlen(seen[i].name) + 1);
    }
    static char bytes[kMaxBytes];
    for (int i = 0; i < seenCount; ++i) {
        if (seen[i].descriptor < 0)
            continue;
        // The size goes out in the machine's own byte order, as both ends run on the same machine.
        uint32_t size = 0;
        while (size < kMaxBytes) {
            const ssize_t got = ::pread(seen[i].descriptor, bytes + size, kMaxBytes - size, off_t(size));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            size += uint32_t(got);
        }
        Send(channel, "r", 1);
        Send(channel, seen[i].name, std::strlen(seen[i].name) + 1);
        Send(channel, &size, sizeof size);
        Send(channel, bytes, size);
    }
}

[[noreturn]] void Watch(const QByteArray& path, uid_t user, gid_t group, int channel)
{
    // The watch and the folder's handle are taken as root: the user need not reach the folder
    // through its parents.
    const int folder = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The order matters: groups go before the user, since a process that is no longer root may not
    // change them. Setting the real, effective and saved ids together leaves no way back to root.
    if (folder < 0 || watch < 0 || ::inotify_add_watch(watch, path.constData(), IN_CREATE | IN_MOVED_TO) < 0
        || ::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0
        || ::setresuid(user, user, user) != 0)
        _exit(1);
    Send(channel, "w", 1);
    const long end = NowMs() + kLifeMs;
    for (;;) {
        // Counted anew on each turn, so events and commands do not prolong the child's life.
        const long left = end - NowMs();
        if (left <= 0)
            _exit(1);
        pollfd both[2] = {{watch, POLLIN, 0}, {channel, POLLIN, 0}};
        if (::poll(both, 2, int(left)) < 0) {
            if (errno == EINTR)
                continue;
            _exit(1);
        }
        if (both[0].revents != 0) {
            Drain(watch);
            TryOpen(folder);
        }
        if (both[1].revents == 0)
            continue;
        char command = 0;
        const ssize_t got = ::recv(channel, &command, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A closed socket reads as zero bytes and ends the loop just as 'e' does.
        if (got <= 0 || command == 'e')
            break;
        // Events are queued as the files are made: what was made before the question is in.
        Drain(watch);
        TryOpen(folder);
        Send(channel, "k", 1);
    }
    Tell(channel);
    _exit(0);
}

bool Receive(int channel, char* bytes, size_t size)
{
    while (size > 0) {
        pollfd one{channel, POLLIN, 0};
        if (::poll(&one, 1, kAnswerMs) <= 0)
            return false;
        const ssize_t got = ::recv(channel, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// Returns what has come so far when the child closes its end or stays silent for 30 s, so the last
// record may be cut short.
QByteArray ReceiveToEnd(int channel)
{
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        pollfd one{channel, POLLIN, 0};
        if (::poll(&one, 1, kAnswerMs) <= 0)
            return bytes;
        const ssize_t got = ::recv(channel, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

// For a file x holding "hi", told is 'a', "x", a zero, then 'r', "x", a zero, four bytes of size 2
// and "hi". A record cut before its name or size is complete ends the parsing, and those before it
// are kept.
WatchingReader::Report Parse(const QByteArray& told)
{
    WatchingReader::Report report;
    for (qsizetype at = 0; at < told.size();) {
        const char kind = told[at++];
        const qsizetype zero = told.indexOf('\0', at);
        if (zero < 0)
            break;
        const QString name = QFile::decodeName(told.mid(at, zero - at));
        at = zero + 1;
        if (kind == 'a') {
            report.appeared.append(name);
            continue;
        }
        uint32_t size = 0;
        if (at + qsizetype(sizeof size) > told.size())
            break;
        std::memcpy(&size, told.constData() + at, sizeof size);
        at += sizeof size;
        report.read.emplace(name, told.mid(at, size));
        at += size;
    }
    return report;
}

} // namespace

WatchingReader::WatchingReader(const QString& folder, uid_t user)
{
    // Looked up before the fork, as getpwuid may take locks and allocate.
    const passwd* account = ::getpwuid(user);
    int channel[2] = {-1, -1};
    if (!account || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return;
    const gid_t group = account->pw_gid;
    const QByteArray path = QFile::encodeName(folder);
    // Each side closes the end it does not use. If the parent kept the child's end open,
    // ReceiveToEnd would see no end of stream and wait out its 30 s.
    m_child = ::fork();
    if (m_child == 0) {
        ::close(channel[0]);
        Watch(path, user, group, channel[1]);
    }
    ::close(channel[1]);
    m_command = channel[0];
    char ready = 0;
    // A child that fails to set up exits without sending 'w', which closes the socket and ends
    // this wait at once.
    m_watching = m_child > 0 && Receive(m_command, &ready, 1) && ready == 'w';
}

WatchingReader::~WatchingReader()
{
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    if (m_command >= 0)
        ::close(m_command);
}

bool WatchingReader::Look()
{
    if (m_child <= 0)
        return false;
    Send(m_command, "l", 1);
    char answer = 0;
    return Receive(m_command, &answer, 1) && answer == 'k';
}

WatchingReader::Report WatchingReader::End()
{
    if (m_child <= 0)
        return {};
    Send(m_command, "e", 1);
    const QByteArray told = ReceiveToEnd(m_command);
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
    // The process is reaped and its number may be reused, so the destructor must not signal it;
    // later calls of Look and End return at once.
    m_child = -1;
    return Parse(told);
}
