#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/types.h>

class QFile;

// The lock files by which programs that use serial ports (minicom, cu, mgetty, efax) mark
// a port as theirs, in the UUCP way: "LCK..ttyUSB0" in /var/lock or /run/lock, holding the
// holder's process ID as ten characters and a line end ("      4242\n"), sometimes followed
// by the program's and the user's names, or in older programs as a binary int. Other
// programs' locks are only read here, never removed or changed: the lock belongs to its
// holder (OwnPortLock takes this program's own, and takes over one whose process has ended).
class PortLock {
public:
    struct Holder {
        QString lockFile;
        // The live process that the lock names; 0 when the file names no process that
        // could be checked (empty, unreadable, garbled, or no regular file at all: a link,
        // a FIFO, a folder), which is respected all the same.
        qint64 pid = 0;
    };

    // The folders searched: /var/lock and /run/lock, or the colon-separated folders of
    // $TELVANTA_LOCK_DIRS instead (a lock folder that tests can write to).
    static QStringList Folders();

    // The names of lock files that mark the device at systemLocation: the device path
    // without "/dev/" and with "/" as "_", for the path given and for the device it leads
    // to ("/dev/serial/by-id/usb-…" and "/dev/ttyUSB0" alike). The last is the device's own,
    // the name minicom, cu and lockdev give the lock.
    static QStringList FileNames(const QString& systemLocation);
    // The names that cu (Taylor UUCP) and other UUCP programs give the lock: the base name of
    // the path given and of the device it leads to ("LCK..0" for /dev/pts/0), where it is
    // not one of FileNames. A base name may stand for another device as well (/dev/0): a lock
    // under it counts only while it names a live process, and this program holds it too.
    static QStringList BaseNames(const QString& systemLocation);

    // A lock file naming a process that has ended, which this user may not remove: its
    // owner's, in a folder that lets only the owner remove a file (the sticky /run/lock),
    // or in a folder this user may not write. No program can replace it, so the port stays
    // locked for every program until the owner or the administrator removes it.
    struct Leftover {
        QString lockFile;
        qint64 pid = 0;
        QString owner; // the user name, or the user ID where the system has no name for it
    };

    // A lock on the device held by another process that is still running: under one of the
    // device's own names, under one of its base names, or under any other name in the
    // folders that stands for the same device (minicom started on the link /dev/modem locks
    // "LCK..modem"), where the device that name leads to in /dev is compared, not the name.
    // A lock of this process, or of one that is gone, holds nothing.
    static std::optional<Holder> HeldByOther(const QString& systemLocation);
    // A lock on the device left by a process that has ended, which this user cannot remove.
    static std::optional<Leftover> LeftBehind(const QString& systemLocation);

    // What stands at one lock path. Anybody may leave anything in a lock folder: it is looked
    // at without following a link, and only a regular file is opened, without waiting, and
    // read no further than a lock holds.
    struct Entry {
        enum class Kind {
            None,        // nothing stands there
            Unchecked,   // names no process that can be checked: a FIFO, a link, a folder,
                         // a file that cannot be read or holds no process ID
            Running,     // names another process, which runs
            Ended,       // names a process that has ended
            ThisProcess, // names this process
        };
        Kind kind = Kind::None;
        qint64 pid = 0;
        // The file that was looked at, which may be removed only while it is still there.
        dev_t device = 0;
        ino_t inode = 0;
        // The lock file read, held open for as long as the entry lives, so that its inode
        // number passes to no other file meanwhile (ext4 hands a freed one out again at
        // once): device and inode name this file and no later one. None where no regular
        // file was read.
        std::shared_ptr<QFile> file;
        // Ended or ThisProcess: whether this user may remove it, and where not, whose it is.
        bool removable = false;
        QString owner;
    };
    static Entry Look(const QString& path);

    // The process ID that the content of a lock file names; empty when it names none.
    static std::optional<qint64> PidOf(const QByteArray& content);
};
