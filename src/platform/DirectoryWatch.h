#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// Watches one folder through inotify: the files in it written in place, created, renamed in
// or out and deleted, and the folder itself going away. One watch however many files the
// folder holds; what happened is read as it comes, on the main thread.
class DirectoryWatch : public QObject {
    Q_OBJECT
public:
    // Watches path; Watching() tells whether that worked (the folder may not exist).
    explicit DirectoryWatch(const QString& path);
    ~DirectoryWatch() override;

    bool Watching() const;

signals:
    // The named entry of the folder changed. An empty name: the kernel dropped events, or
    // the folder itself was removed or moved, so anything in it may have changed.
    void Changed(const QString& name);

private:
    void ReadEvents();

    int m_fd = -1;
    int m_watch = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
