#include "platform/DirectoryWatch.h"

#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t WatchedEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

DirectoryWatch::DirectoryWatch(const QString& path)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), WatchedEvents | IN_ONLYDIR);
    if (m_watch < 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DirectoryWatch::ReadEvents);
}

DirectoryWatch::~DirectoryWatch()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DirectoryWatch::Watching() const
{
    return m_watch >= 0;
}

void DirectoryWatch::ReadEvents()
{
    // A burst of writes to one file gives one announcement per name per read.
    QList<QString> names;
    QSet<QString> seen;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            QString name;
            if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                name.clear();
            else if (event->len > 0)
                name = QFile::decodeName(event->name);
            else
                continue;
            if (!seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        }
    }
    for (const QString& name : names)
        emit Changed(name);
}
