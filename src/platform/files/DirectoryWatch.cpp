#include "platform/files/DirectoryWatch.h"

#include "platform/files/NetworkFileSystem.h"
#include "platform/process/WorkerThreads.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t WatchedEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

DirectoryWatch::Inotify& Calls()
{
    static DirectoryWatch::Inotify calls{&inotify_init1, &inotify_add_watch};
    return calls;
}

DirectoryWatch::NetworkFileSystemOf& FileSystemOf()
{
    static DirectoryWatch::NetworkFileSystemOf fileSystemOf = &NetworkFileSystem::Of;
    return fileSystemOf;
}

// The errors of inotify_add_watch that say the system gives no more watches, not that the
// folder cannot be watched.
bool AtTheLimit(int err)
{
    return err == ENOSPC || err == ENOMEM;
}

bool IsFolder(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool DirectoryWatch::Reason::operator<(const Reason& other) const
{
    if (kind != other.kind)
        return kind < other.kind;
    return fileSystem < other.fileSystem;
}

DirectoryWatch::Inotify DirectoryWatch::Use(Inotify calls)
{
    return std::exchange(Calls(), calls);
}

DirectoryWatch::NetworkFileSystemOf DirectoryWatch::Use(NetworkFileSystemOf fileSystemOf)
{
    return std::exchange(FileSystemOf(), fileSystemOf);
}

DirectoryWatch::DirectoryWatch(const QString& path) : m_path(path)
{
    m_lookAgain.setInterval(LookAgainInterval);
    m_lookAgain.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_lookAgain, &QTimer::timeout, this, &DirectoryWatch::LookAgainAside);
    m_fd = Calls().init(IN_NONBLOCK | IN_CLOEXEC);
    // inotify would report only this computer's changes there: such a folder is looked at
    // again, whatever inotify gives.
    const QString fileSystem = FileSystemOf()(path);
    if (!fileSystem.isEmpty())
        LookAtAgain(QString(), {Reason::NetworkFileSystem, fileSystem});
    if (m_fd < 0) {
        LookAtAgain(QString(), {Reason::InstanceLimit, {}});
        return;
    }
    if (fileSystem.isEmpty()) {
        m_watch = Calls().addWatch(m_fd, QFile::encodeName(path).constData(), WatchedEvents | IN_ONLYDIR);
        if (m_watch < 0) {
            const int err = errno;
            if (AtTheLimit(err)) {
                LookAtAgain(QString(), {Reason::WatchLimit, {}});
            } else {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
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
    return m_watch >= 0 || m_lookedAt.contains(QString());
}

void DirectoryWatch::WatchSubfolders(const std::set<QString>& names)
{
    for (auto lookedAt = m_lookedAt.begin(); lookedAt != m_lookedAt.end();) {
        if (lookedAt->first.isEmpty() || names.contains(lookedAt->first))
            ++lookedAt;
        else
            lookedAt = m_lookedAt.erase(lookedAt);
    }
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
        // A collection may be a link to a folder elsewhere, on a file system of its own.
        const QString fileSystem = FileSystemOf()(PathOf(name));
        if (!fileSystem.isEmpty()) {
            Unwatch(name);
            LookAtAgain(name, {Reason::NetworkFileSystem, fileSystem});
            continue;
        }
        if (m_fd < 0) {
            LookAtAgain(name, {Reason::InstanceLimit, {}});
            continue;
        }
        const int watch = Calls().addWatch(m_fd, QFile::encodeName(PathOf(name)).constData(),
                                           WatchedEvents | IN_ONLYDIR);
        const int err = errno;
        const auto before = m_watchOfSubfolder.find(name);
        if (before != m_watchOfSubfolder.end() && before->second != watch)
            Unwatch(name);
        if (watch < 0) {
            if (AtTheLimit(err))
                LookAtAgain(name, {Reason::WatchLimit, {}});
            else
                m_lookedAt.erase(name);
            continue;
        }
        m_lookedAt.erase(name);
        const auto other = m_subfolderOfWatch.find(watch);
        if (other != m_subfolderOfWatch.end() && other->second != name)
            m_watchOfSubfolder.erase(other->second);
        m_subfolderOfWatch[watch] = name;
        m_watchOfSubfolder[name] = watch;
    }
    if (m_lookedAt.empty())
        m_lookAgain.stop();
}

void DirectoryWatch::Unwatch(const QString& subfolder)
{
    const auto watched = m_watchOfSubfolder.find(subfolder);
    if (watched == m_watchOfSubfolder.end())
        return;
    inotify_rm_watch(m_fd, watched->second);
    m_subfolderOfWatch.erase(watched->second);
    m_watchOfSubfolder.erase(watched);
}

std::map<DirectoryWatch::Reason, qsizetype> DirectoryWatch::FoldersLookedAtAgain() const
{
    std::map<Reason, qsizetype> folders;
    for (const auto& [subfolder, folder] : m_lookedAt)
        ++folders[folder.why];
    return folders;
}

QString DirectoryWatch::PathOf(const QString& subfolder) const
{
    return subfolder.isEmpty() ? m_path : m_path + u'/' + subfolder;
}

void DirectoryWatch::LookAtAgain(const QString& subfolder, const Reason& why)
{
    // One already looked at keeps what it was last seen as, so no change since goes unseen.
    if (m_lookedAt.contains(subfolder) || !IsFolder(PathOf(subfolder)))
        return;
    m_lookedAt[subfolder] = {why,
                             std::make_shared<const LookedAt>(Seen(PathOf(subfolder), nullptr, FileStamp::Now()))};
    m_lookAgain.start();
}

DirectoryWatch::LookedAt DirectoryWatch::Seen(const QString& path, const LookedAt* before, const timespec& lookedAt)
{
    LookedAt now;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return now;
    const auto closer = qScopeGuard([dir] { ::closedir(dir); });
    now.folder = FileStamp::At(::dirfd(dir), "", AT_EMPTY_PATH, lookedAt);
    if (!now.folder.Exists())
        return now;
    const auto stampOfEntry = [&](const QByteArray& name) {
        return FileStamp::At(::dirfd(dir), name.constData(), 0, lookedAt);
    };
    // A folder whose own stamp proves it unchanged holds the same names: only its files
    // written in place need looking at, not the listing.
    if (before && before->folder.ProvesUnchanged(now.folder)) {
        for (const auto& [name, stamp] : before->entries)
            now.entries.emplace_hint(now.entries.end(), name, stampOfEntry(QFile::encodeName(name)));
        return now;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        now.entries.emplace(QFile::decodeName(name), stampOfEntry(name));
    }
    return now;
}

void DirectoryWatch::Look::Run()
{
    auto seen = std::make_shared<LookedAt>(Seen(path, before.get(), lookedAt));
    if (!seen->folder.Exists()) {
        if (before->folder.Exists())
            changed.append(subfolder);
        now = std::move(seen);
        return;
    }
    const QString prefix = subfolder.isEmpty() ? QString() : subfolder + u'/';
    auto old = before->entries.cbegin();
    auto current = seen->entries.begin();
    while (old != before->entries.cend() || current != seen->entries.end()) {
        if (current == seen->entries.end() || (old != before->entries.cend() && old->first < current->first)) {
            changed.append(prefix + old++->first);
        } else if (old == before->entries.cend() || current->first < old->first) {
            changed.append(prefix + current++->first);
        } else {
            if (!(old->second == current->second)) {
                changed.append(prefix + current->first);
            } else if (!old->second.ProvesUnchanged(current->second)) {
                // Whoever reads it reads it now and compares: once per stamp, not at every
                // look while times that lie ahead of the clock stay ahead.
                mayHaveChanged.append(prefix + current->first);
                current->second.Confirm(old->second);
            }
            ++old;
            ++current;
        }
    }
    // The same names listed again under the same stamp: the folder's listing is settled too.
    if (changed.isEmpty())
        seen->folder.Confirm(before->folder);
    // Nothing changed, as mostly: what was seen before stands, and what this look made goes
    // here, not on the thread that takes over its findings. Stamps that proved nothing are
    // replaced by this look's, which may.
    if (changed.isEmpty() && mayHaveChanged.isEmpty() && before->folder.ProvesUnchanged(seen->folder))
        now = before;
    else
        now = std::move(seen);
}

std::vector<DirectoryWatch::Look> DirectoryWatch::Looks() const
{
    std::vector<Look> looks;
    looks.reserve(m_lookedAt.size());
    // Read here, before the look, however long it waits for its thread.
    const timespec lookedAt = FileStamp::Now();
    for (const auto& [subfolder, folder] : m_lookedAt)
        looks.push_back({subfolder, PathOf(subfolder), lookedAt, folder.seen, nullptr, {}, {}});
    return looks;
}

void DirectoryWatch::Apply(std::vector<Look> looks)
{
    QList<QString> names;
    QList<QString> mayHaveChanged;
    for (Look& look : looks) {
        // A look made meanwhile on this thread has seen as much, and announced it; a folder
        // taken again has been seen afresh.
        const auto folder = m_lookedAt.find(look.subfolder);
        if (folder == m_lookedAt.end() || folder->second.seen != look.before)
            continue;
        folder->second.seen = std::move(look.now);
        names.append(look.changed);
        mayHaveChanged.append(look.mayHaveChanged);
    }
    for (const QString& name : names)
        emit Changed(name);
    for (const QString& name : mayHaveChanged)
        emit MayHaveChanged(name);
}

void DirectoryWatch::LookAgain()
{
    std::vector<Look> looks = Looks();
    for (Look& look : looks)
        look.Run();
    Apply(std::move(looks));
}

void DirectoryWatch::LookAgainAside()
{
    // A look that takes longer than the timer's interval (a slow server) is not piled on.
    if (!m_lookingAside.expired() || m_lookedAt.empty())
        return;
    auto looking = std::make_shared<const int>(0);
    m_lookingAside = looking;
    WorkerThreads::Start(
        this,
        [looks = Looks(), looking]() mutable {
            for (Look& look : looks)
                look.Run();
            return std::move(looks);
        },
        [this](std::vector<Look> looks) { Apply(std::move(looks)); });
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
