/*
 * Reports changes in one folder and its named subfolders through the Changed signal, fed from two
 * sources. A socket notifier runs ReadEvents when the one inotify descriptor has data, and a timer
 * runs LookAgain to compare stamps of the folders in m_lookedAt, which were refused a watch at a
 * system limit. WatchSubfolders moves names between the two and keeps m_subfolderOfWatch and
 * m_watchOfSubfolder mirror images of each other. Both sources collect names first and emit
 * afterwards, because a slot may change these maps.
 */
#include "platform/DirectoryWatch.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IN_Q_OVERFLOW and IN_IGNORED, which ReadEvents also handles, are sent by the kernel without
// being asked for.
constexpr uint32_t WatchedEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

DirectoryWatch::Inotify& Calls()
{
    static DirectoryWatch::Inotify calls{&inotify_init1, &inotify_add_watch};
    return calls;
}

// The errors of inotify_add_watch that say the system gives no more watches, not that the
// folder cannot be watched.
bool AtTheLimit(int err)
{
    return err == ENOSPC || err == ENOMEM;
}

// Follows symbolic links, as the watches do, so a link to a folder counts as one.
bool IsFolder(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// The change time is compared too: it shows a write that kept the size and had its modification
// time set back.
bool DirectoryWatch::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
           && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

// The calls are shared by all objects, so a swap also affects later WatchSubfolders calls of
// existing ones. Passing the result back to Use restores the earlier pair.
DirectoryWatch::Inotify DirectoryWatch::Use(Inotify calls)
{
    return std::exchange(Calls(), calls);
}

DirectoryWatch::DirectoryWatch(const QString& path) : m_path(path)
{
    m_lookAgain.setInterval(LookAgainInterval);
    m_lookAgain.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_lookAgain, &QTimer::timeout, this, &DirectoryWatch::LookAgain);
    // ReadEvents reads until nothing is left and relies on IN_NONBLOCK to get out of its loop;
    // IN_CLOEXEC keeps the descriptor from programs started later.
    m_fd = Calls().init(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        // Set before LookAtAgain, which would take an ENOMEM from init for a shortage of watches.
        m_limit = Limit::Instances;
        LookAtAgain(QString(), errno);
        return;
    }
    m_watch = Calls().addWatch(m_fd, QFile::encodeName(path).constData(), WatchedEvents | IN_ONLYDIR);
    if (m_watch < 0) {
        const int err = errno;
        // At the limit the descriptor stays open and gets its notifier below, since subfolders may
        // still obtain watches. After any other error the object stays idle and Watching() is
        // false.
        if (AtTheLimit(err)) {
            LookAtAgain(QString(), err);
        } else {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DirectoryWatch::ReadEvents);
}

DirectoryWatch::~DirectoryWatch()
{
    // The notifier goes first, so it does not outlive the descriptor it listens to.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

// The empty key in m_lookedAt stands for the folder itself, so being looked at by the timer counts
// as watching.
bool DirectoryWatch::Watching() const
{
    return m_watch >= 0 || m_lookedAt.contains(QString());
}

void DirectoryWatch::WatchSubfolders(const std::set<QString>& names)
{
    for (auto lookedAt = m_lookedAt.begin(); lookedAt != m_lookedAt.end();) {
        // The folder itself, under the empty key, is not among the names and must survive this
        // clearing.
        if (lookedAt->first.isEmpty() || names.contains(lookedAt->first))
            ++lookedAt;
        else
            lookedAt = m_lookedAt.erase(lookedAt);
    }
    if (m_fd < 0) {
        for (const QString& name : names)
            LookAtAgain(name, EMFILE);
        if (m_lookedAt.empty())
            m_lookAgain.stop();
        return;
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
        const int watch = Calls().addWatch(m_fd, QFile::encodeName(PathOf(name)).constData(),
                                           WatchedEvents | IN_ONLYDIR);
        // Saved at once, because the inotify_rm_watch below may overwrite errno.
        const int err = errno;
        const auto before = m_watchOfSubfolder.find(name);
        // The name now stands for another folder, or for none (watch is -1), so its old watch is
        // given up in both maps.
        if (before != m_watchOfSubfolder.end() && before->second != watch) {
            inotify_rm_watch(m_fd, before->second);
            m_subfolderOfWatch.erase(before->second);
            m_watchOfSubfolder.erase(before);
        }
        if (watch < 0) {
            if (AtTheLimit(err))
                LookAtAgain(name, err);
            else
                m_lookedAt.erase(name);
            continue;
        }
        // A name looked at by the timer until now has obtained a watch, so it must leave
        // m_lookedAt or its changes would be announced twice.
        m_lookedAt.erase(name);
        const auto other = m_subfolderOfWatch.find(watch);
        // Say "b" had watch 3, was renamed to "a", and a new "b" was made. "a" comes first and is
        // given watch 3; if b's entry stayed, b's turn would find 3 differing from its new watch
        // and remove it from under "a".
        if (other != m_subfolderOfWatch.end() && other->second != name)
            m_watchOfSubfolder.erase(other->second);
        m_subfolderOfWatch[watch] = name;
        m_watchOfSubfolder[name] = watch;
    }
    if (m_lookedAt.empty())
        m_lookAgain.stop();
}

qsizetype DirectoryWatch::FoldersLookedAtAgain() const
{
    return qsizetype(m_lookedAt.size());
}

// m_limit keeps the first reason even after every folder has got a watch, so the empty map decides
// whether it still applies.
DirectoryWatch::Limit DirectoryWatch::LimitReached() const
{
    return m_lookedAt.empty() ? Limit::None : m_limit;
}

QString DirectoryWatch::PathOf(const QString& subfolder) const
{
    return subfolder.isEmpty() ? m_path : m_path + u'/' + subfolder;
}

void DirectoryWatch::LookAtAgain(const QString& subfolder, int err)
{
    // One already looked at keeps what it was last seen as, so no change since goes unseen.
    if (m_lookedAt.contains(subfolder) || !IsFolder(PathOf(subfolder)))
        return;
    if (m_limit == Limit::None)
        m_limit = err == ENOSPC || err == ENOMEM ? Limit::Watches : Limit::Instances;
    // This first look is only the baseline: nothing is announced until a later look differs from
    // it.
    m_lookedAt[subfolder] = Look(subfolder, nullptr);
    m_lookAgain.start();
}

// Gives a LookedAt whose folder does not exist when the folder cannot be opened. Stamps are taken
// relative to the open directory, so a rename in the middle does not mix two folders.
DirectoryWatch::LookedAt DirectoryWatch::Look(const QString& subfolder, const LookedAt* before) const
{
    const auto stampOf = [](const struct stat& info) {
        return Stamp{true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    };
    LookedAt now;
    const QByteArray path = QFile::encodeName(PathOf(subfolder));
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return now;
    const auto closer = qScopeGuard([dir] { ::closedir(dir); });
    struct stat info {};
    if (::fstat(::dirfd(dir), &info) != 0)
        return now;
    // Taken before the listing, so an entry added while it is read leaves an older stamp here and
    // the next look lists the folder again.
    now.folder = stampOf(info);
    const auto stampOfEntry = [&](const QByteArray& name) {
        struct stat entry {};
        // An entry that vanished or cannot be read gets an empty stamp, which differs from that of
        // an existing file.
        return ::fstatat(::dirfd(dir), name.constData(), &entry, 0) == 0 ? stampOf(entry) : Stamp{};
    };
    // A folder whose own stamp is as before holds the same names: only its files written in
    // place need looking at, not the listing.
    if (before && before->folder == now.folder) {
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

void DirectoryWatch::LookAgain()
{
    QList<QString> names;
    for (auto& [subfolder, before] : m_lookedAt) {
        LookedAt now = Look(subfolder, &before);
        if (!now.folder.exists) {
            // A vanished folder is announced once, under its own name, because the empty look then
            // replaces the old one. If it comes back, its entries all count as new.
            if (before.folder.exists)
                names.append(subfolder);
            before = std::move(now);
            continue;
        }
        const QString prefix = subfolder.isEmpty() ? QString() : subfolder + u'/';
        auto old = before.entries.cbegin();
        auto current = now.entries.cbegin();
        // Walks both sorted maps side by side. With a, b, d before and b, c, d now, "a" is
        // announced as gone, "b" only if its stamp differs, "c" as new, and "d" again only on a
        // difference.
        while (old != before.entries.cend() || current != now.entries.cend()) {
            if (current == now.entries.cend() || (old != before.entries.cend() && old->first < current->first)) {
                names.append(prefix + old++->first);
            } else if (old == before.entries.cend() || current->first < old->first) {
                names.append(prefix + current++->first);
            } else {
                if (!(old->second == current->second))
                    names.append(prefix + current->first);
                ++old;
                ++current;
            }
        }
        before = std::move(now);
    }
    // Emitted after the loop, since a slot that calls WatchSubfolders may erase entries of
    // m_lookedAt.
    for (const QString& name : names)
        emit Changed(name);
}

void DirectoryWatch::ReadEvents()
{
    // A burst of writes to one file gives one announcement per name per read.
    QList<QString> names;
    QSet<QString> seen;
    // Events are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // len counts the padding after the name: "a.txt" padded to 16 bytes after the 16-byte
            // header makes a step of 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
            const QString entry = event->len > 0 ? QFile::decodeName(event->name) : QString();
            QString name;
            // Must be tested first: an overflow carries wd -1, which equals m_watch when the
            // folder itself has no watch, and the next branch would then drop it.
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
                // The kernel has ended this watch, so both maps forget it and the next
                // WatchSubfolders can start anew. After a move alone the watch stays under the old
                // name until then.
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
