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

DirectoryWatch::DirectoryWatch(const QString& path) : m_path(path)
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

void DirectoryWatch::WatchSubfolders(const std::set<QString>& names)
{
    if (m_fd < 0)
        return;
    for (auto watched = m_watchOfSubfolder.begin(); watched != m_watchOfSubfolder.end();) {
        if (names.contains(watched->first)) {
            ++watched;
            continue;
        }
        inotify_rm_watch(m_fd, watched->second);
        m_subfolderOfWatch.erase(watched->second);
        watched = m_watchOfSubfolder.erase(watched);
    }
    // A name may stand for another folder than before (one removed and made again), and a
    // folder watched under one name may have been renamed to another: the kernel gives the
    // same watch for the same folder, whatever its name.
    for (const QString& name : names) {
        const int watch = inotify_add_watch(m_fd, QFile::encodeName(m_path + u'/' + name).constData(),
                                            WatchedEvents | IN_ONLYDIR);
        const auto before = m_watchOfSubfolder.find(name);
        if (before != m_watchOfSubfolder.end() && before->second != watch) {
            inotify_rm_watch(m_fd, before->second);
            m_subfolderOfWatch.erase(before->second);
            m_watchOfSubfolder.erase(before);
        }
        if (watch < 0)
            continue;
        const auto other = m_subfolderOfWatch.find(watch);
        if (other != m_subfolderOfWatch.end() && other->second != name)
            m_watchOfSubfolder.erase(other->second);
        m_subfolderOfWatch[watch] = name;
        m_watchOfSubfolder[name] = watch;
    }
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
            const QString entry = event->len > 0 ? QFile::decodeName(event->name) : QString();
            QString name;
            if (event->mask & IN_Q_OVERFLOW) {
                name.clear();
            } else if (event->wd == m_watch) {
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                    name.clear();
                else if (!entry.isEmpty())
                    name = entry;
                else
                    continue;
            } else if (const auto subfolder = m_subfolderOfWatch.find(event->wd);
                       subfolder != m_subfolderOfWatch.end()) {
                name = subfolder->second;
                if (event->mask & IN_IGNORED) {
                    m_watchOfSubfolder.erase(name);
                    m_subfolderOfWatch.erase(subfolder);
                } else if (!(event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
                    if (entry.isEmpty())
                        continue;
                    name += u'/' + entry;
                }
            } else {
                continue; // a subfolder no longer watched
            }
            if (!seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        }
    }
    for (const QString& name : names)
        emit Changed(name);
}
