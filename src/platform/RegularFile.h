#pragma once

#include <QFile>
#include <atomic>
#include <functional>
#include <sys/stat.h>

// A file of the program's own, opened by path only when a regular file stands there.
// A FIFO would hold open() or read() up until something opened its other end, and a
// device such as /dev/zero never ends: whatever else stands at the path counts as a file
// that cannot be opened, with "it is not a regular file" as the reason.
class RegularFile : public QFile
{
public:
    explicit RegularFile(const QString& path);

    // As QFile::open, without ever waiting on what stands at the path. Writing creates a
    // missing file.
    bool open(OpenMode mode) override;

    // What the path's status was at the last open (zeroes when nothing could be opened),
    // so a caller can tell a folder from other refusals.
    const struct stat& Status() const { return status; }

    // Replaces the file at path (links followed) with contents, whole or not at all: the
    // bytes go to a temporary file beside it, and only once every one of them is written
    // and synced does that file take the old one's place. Every write is checked as it
    // happens (a buffered QSaveFile commits a file whose last write failed, leaving it
    // short or empty), and on any failure the temporary file is dropped, the old file
    // stays as it was and error gets the reason. What stands at the path must be nothing
    // or a regular file. replacing, when given, runs once the new file is on disk and just
    // before it takes the old one's place (to keep the old one aside); when it fails, with
    // its reason in error, the new file is dropped.
    static bool SaveWhole(const QString& path, const QByteArray& contents, QString* error = nullptr,
                          const std::function<bool(QString* error)>& replacing = {});

    // Appends record to the end of the file at path, made when missing, as one record:
    // whole or not at all. A write that stops short (a full disk) is cut back to where the
    // record began, so the next record starts on a line of its own; error gets the reason.
    static bool AppendWhole(const QString& path, const QByteArray& record, QString* error = nullptr);

    // Called by SaveWhole on the writing thread just before each flush, with the path being
    // saved, when set: tests hold a write there, as a slow disk would.
    static std::atomic<void (*)(const QString& path)> BeforeSync;

private:
    QString path;
    struct stat status {};
};
