#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <sys/types.h>

class QSocketNotifier;

// Watches one folder through inotify, and the subfolders of it it is told of: the files in
// them written in place, created, renamed in or out and deleted, and the folders themselves
// going away. One inotify instance however many files and subfolders there are; what
// happened is read as it comes, on the main thread.
//
// Where the system gives no more inotify watches (fs.inotify.max_user_watches) or no
// inotify instance at all (fs.inotify.max_user_instances), a folder that cannot be watched
// is looked at again every so often instead: its entries' sizes and modification times are
// compared with what they were, and what differs is announced as inotify would have.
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

    // What kept inotify from watching some of the folders.
    enum class Limit { None, Watches, Instances };

    // Watches path; Watching() tells whether that worked (the folder may not exist).
    explicit DirectoryWatch(const QString& path);
    ~DirectoryWatch() override;

    bool Watching() const;

    // Watches these subfolders of the folder, by name, and no others. One that cannot be
    // watched (it is gone, or no folder) is left out.
    void WatchSubfolders(const std::set<QString>& names);

    // How many of the folders watched are looked at again every so often rather than
    // watched by inotify, and why.
    qsizetype FoldersLookedAtAgain() const;
    Limit LimitReached() const;

    // Looks at those folders now, as the timer would.
    void LookAgain();

signals:
    // The named entry of the folder changed, or "subfolder/entry" for an entry of a watched
    // subfolder; a watched subfolder's own name when it was removed or moved away. An empty
    // name: the kernel dropped events, or the folder itself was removed or moved, so
    // anything in it may have changed.
    void Changed(const QString& name);

private:
    // What tells a folder's or a file's content apart from before without reading it.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};

        bool operator==(const Stamp& other) const;
    };
    // A folder looked at again every so often: its own stamp and its entries' by name.
    struct LookedAt {
        Stamp folder;
        std::map<QString, Stamp> entries;
    };

    void ReadEvents();
    // Takes a folder that inotify could not watch, err being why, into those looked at again;
    // "" is the folder itself.
    void LookAtAgain(const QString& subfolder, int err);
    LookedAt Look(const QString& subfolder, const LookedAt* before) const;
    QString PathOf(const QString& subfolder) const;

    QString m_path;
    int m_fd = -1;
    int m_watch = -1;
    std::map<int, QString> m_subfolderOfWatch;
    std::map<QString, int> m_watchOfSubfolder;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<QString, LookedAt> m_lookedAt;
    Limit m_limit = Limit::None;
    QTimer m_lookAgain;
};
