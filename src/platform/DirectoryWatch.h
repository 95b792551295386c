#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <set>

class QSocketNotifier;

// Watches one folder through inotify, and the subfolders of it it is told of: the files in
// them written in place, created, renamed in or out and deleted, and the folders themselves
// going away. One inotify instance however many files and subfolders there are; what
// happened is read as it comes, on the main thread.
class DirectoryWatch : public QObject {
    Q_OBJECT
public:
    // Watches path; Watching() tells whether that worked (the folder may not exist).
    explicit DirectoryWatch(const QString& path);
    ~DirectoryWatch() override;

    bool Watching() const;

    // Watches these subfolders of the folder, by name, and no others. One that cannot be
    // watched (it is gone, or no folder) is left out.
    void WatchSubfolders(const std::set<QString>& names);

signals:
    // The named entry of the folder changed, or "subfolder/entry" for an entry of a watched
    // subfolder; a watched subfolder's own name when it was removed or moved away. An empty
    // name: the kernel dropped events, or the folder itself was removed or moved, so
    // anything in it may have changed.
    void Changed(const QString& name);

private:
    void ReadEvents();

    QString m_path;
    int m_fd = -1;
    int m_watch = -1;
    std::map<int, QString> m_subfolderOfWatch;
    std::map<QString, int> m_watchOfSubfolder;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
