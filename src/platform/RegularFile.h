#pragma once

#include <QFile>
#include <sys/stat.h>

class QSaveFile;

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

    // Opens file for writing when nothing or a regular file stands at its path (links
    // followed, as the save does); error gets the reason when it cannot.
    static bool OpenToSave(QSaveFile& file, QString* error = nullptr);

private:
    QString path;
    struct stat status {};
};
