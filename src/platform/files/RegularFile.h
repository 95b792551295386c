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

    // Replaces the file at path with contents, whole or not at all: the bytes go to a file
    // made beside it under a name of the program's own (TemporaryName), which nothing else
    // may stand under, and only once every one of them is written and synced does that file
    // take the old one's place, keeping the old one's permissions and, as far as the file
    // system takes them, its extended attributes, its ACL among them (one it does not take is
    // told on standard error, once a run for each file, and the save goes on): it ends with
    // exactly the access the old one gave, so an old file without an ACL leaves the new one
    // without the ACL its folder's default ACL gave it, and the new file has the old one's ACL
    // (or none) before its mode is widened and before its first byte, so it never gives more
    // while it is written. Every write is checked as it happens. The file replaced is the one
    // path leads to just before the rename, links followed: a link made or changed meanwhile
    // (a dotfiles manager adopting the file) stays a link, and where the file it leads to now
    // lies in another folder, the bytes are written and synced beside that one first. On any
    // failure the new file is removed, the old file stays as it was and error gets the reason.
    // What stands there must be nothing or a regular file. replacing, when given, runs once the
    // new file is on disk, just before it takes the old one's place, with the path of the file
    // it replaces (to look at it again, or keep it aside); when it fails, with its reason in
    // error, the new file is dropped.
    static bool SaveWhole(const QString& path, const QByteArray& contents, QString* error = nullptr,
                          const std::function<bool(const QString& target, QString* error)>& replacing = {});

    // As SaveWhole, for a file that is the program's own alone (its pictures among the user's
    // icons): no link at path is followed, and only a regular file of the user's own is
    // replaced, or a missing one made. Anything else that stands there (a link, a folder,
    // another user's file) is left as it is, with the reason in error.
    static bool SaveOwn(const QString& path, const QByteArray& contents, QString* error = nullptr);

    // The file path leads to at this moment: each symbolic link followed (a relative one from
    // the link's folder), path itself where no link stands there. Empty, with the reason in
    // error, where the links go round or on too far.
    static QString Target(const QString& path, QString* error = nullptr);

    // Appends record to the end of the file at path, made when missing, as one record:
    // whole or not at all. A write that stops short (a full disk) is cut back to where the
    // record began, so the next record starts on a line of its own; error gets the reason.
    static bool AppendWhole(const QString& path, const QByteArray& record, QString* error = nullptr);

    // Writes all of bytes to the open descriptor, in as many writes as it takes; false, with
    // the reason in error and in errno, at the first that fails (one that takes nothing, as
    // a full disk may, as ENOSPC).
    static bool WriteAll(int descriptor, const QByteArray& bytes, QString* error = nullptr);

    // Called by SaveWhole on the writing thread just before it flushes the new file, with the
    // path being saved, when set: tests hold a write there, as a slow disk would.
    static std::atomic<void (*)(const QString& path)> BeforeSync;

private:
    QString path;
    struct stat status {};
};
