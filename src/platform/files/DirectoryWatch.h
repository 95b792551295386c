#pragma once

#include "platform/files/FileStamp.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;

// Watches one folder through inotify, and the subfolders of it it is told of: the files in
// them written in place, created, renamed in or out and deleted, and the folders themselves
// going away. One inotify instance however many files and subfolders there are; what
// happened is read as it comes, on the main thread.
//
// Some folders are looked at again every so often instead: those on a file system whose
// changes inotify reports only as far as this computer makes them (NFS, SMB, FUSE …), and,
// where the system gives no more inotify watches (fs.inotify.max_user_watches) or no inotify
// instance at all (fs.inotify.max_user_instances), those that cannot be watched. Their
// entries' sizes and modification times are compared with what they were, on a thread of its
// own, and what differs is announced on the main thread as inotify would have. A stamp taken
// while its times were too close to the present to tell a later change (FileStamp) is proof of
// nothing: at the next look that folder is listed again, and that file, where its stamp is
// the same, announced as one that may have changed. What was listed or announced so under a
// stamp that then stays the same is settled (FileStamp::Confirm), so times ahead of the clock
// cost one more listing or read, not one at every look.
class DirectoryWatch : public QObject {
    Q_OBJECT
public:
    // How often a folder that inotify does not watch is looked at again.
    static constexpr std::chrono::seconds LookAgainInterval{10};

    // The two calls of inotify that may fail at the system's limits; tests put calls in place
    // that fail as the kernel does there. Use gives back the calls in use before.
    struct Inotify {
        int (*init)(int flags);
        int (*addWatch)(int fd, const char* path, uint32_t mask);
    };
    static Inotify Use(Inotify calls);

    // Tells the name of the network or FUSE file system that holds a folder, or an empty
    // string (NetworkFileSystem::Of); tests put one in place that tells of a network where
    // there is none. Use gives back the one in use before.
    using NetworkFileSystemOf = QString (*)(const QString& path);
    static NetworkFileSystemOf Use(NetworkFileSystemOf fileSystemOf);

    // Why a folder is looked at again rather than watched by inotify.
    struct Reason {
        enum Kind { WatchLimit, InstanceLimit, NetworkFileSystem } kind;
        QString fileSystem; // the network file system's name, for NetworkFileSystem

        bool operator<(const Reason& other) const;
    };

    // Watches path; Watching() tells whether that worked (the folder may not exist).
    explicit DirectoryWatch(const QString& path);
    ~DirectoryWatch() override;

    bool Watching() const;

    // Watches these subfolders of the folder, by name, and no others. One that cannot be
    // watched (it is gone, or no folder) is left out.
    void WatchSubfolders(const std::set<QString>& names);

    // How many of the folders watched are looked at again every so often rather than
    // watched by inotify, by why.
    std::map<Reason, qsizetype> FoldersLookedAtAgain() const;

    // Looks at those folders now, on this thread, and announces what changed before it
    // returns.
    void LookAgain();
    // Looks at them on the worker thread kept for the looks, as the timer does, and announces
    // what changed once that is done; does nothing while such a look is under way.
    void LookAgainAside();

signals:
    // The named entry of the folder changed, or "subfolder/entry" for an entry of a watched
    // subfolder; a watched subfolder's own name when it was removed or moved away. An empty
    // name: the kernel dropped events, or the folder itself was removed or moved, so
    // anything in it may have changed.
    void Changed(const QString& name);
    // The named entry, as for Changed, has the size and times it had at the last look, but
    // they were too recent then to prove that its content is the same (FileStamp): whoever
    // read it may read it again to tell. Said once for a stamp: a stamp seen the same at a
    // later look (one whose times lie ahead of the clock stays too recent) is not said again.
    void MayHaveChanged(const QString& name);

private:
    // What a folder looked at again was seen as: its own stamp and its entries' by name.
    // Never changed once made, so a look on another thread can read it.
    struct LookedAt {
        FileStamp folder;
        std::map<QString, FileStamp> entries;
    };
    struct Folder {
        Reason why;
        std::shared_ptr<const LookedAt> seen;
    };
    // One folder's look: where it is, what it was seen as, and what the look found.
    struct Look {
        QString subfolder;
        QString path;
        timespec lookedAt; // the clock read before the look began
        std::shared_ptr<const LookedAt> before;
        std::shared_ptr<const LookedAt> now;
        QList<QString> changed;
        QList<QString> mayHaveChanged;

        void Run();
    };

    void ReadEvents();
    // Takes a folder that inotify does not watch into those looked at again; "" is the
    // folder itself.
    void LookAtAgain(const QString& subfolder, const Reason& why);
    // Lets go of a subfolder's inotify watch.
    void Unwatch(const QString& subfolder);
    std::vector<Look> Looks() const;
    // Keeps what the looks found, where the folder is still looked at as it was when its
    // look began, and announces what changed there.
    void Apply(std::vector<Look> looks);
    static LookedAt Seen(const QString& path, const LookedAt* before, const timespec& lookedAt);
    QString PathOf(const QString& subfolder) const;

    QString m_path;
    int m_fd = -1;
    int m_watch = -1;
    std::map<int, QString> m_subfolderOfWatch;
    std::map<QString, int> m_watchOfSubfolder;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<QString, Folder> m_lookedAt;
    QTimer m_lookAgain;
    // Lives while a look on the worker thread kept for the looks runs and until its findings
    // are handed over.
    std::weak_ptr<const void> m_lookingAside;
};
