#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The lock files by which programs that use serial ports (minicom, cu, mgetty, efax) mark
// a port as theirs, in the UUCP way: "LCK..ttyUSB0" in /var/lock or /run/lock, holding the
// holder's process ID as ten characters and a line end ("      4242\n"), sometimes followed
// by the program's and the user's names, or in older programs as a binary int. They are
// only read here, never removed or changed: the lock belongs to its holder.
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
    // to ("/dev/serial/by-id/usb-…" and "/dev/ttyUSB0" alike).
    static QStringList FileNames(const QString& systemLocation);

    // A lock file naming a process that has ended, which this user may not remove: its
    // owner's, in a folder that lets only the owner remove a file (the sticky /run/lock),
    // or in a folder this user may not write. The serial layer would take it for stale,
    // fail to remove it and refuse the port, as every other program does until the owner
    // or the administrator removes it.
    struct Leftover {
        QString lockFile;
        qint64 pid = 0;
        QString owner; // the user name, or the user ID where the system has no name for it
    };

    // A lock on the device held by another process that is still running. A lock of this
    // process, or of one that is gone, holds nothing.
    static std::optional<Holder> HeldByOther(const QString& systemLocation);
    // A lock on the device left by a process that has ended, which this user cannot remove.
    static std::optional<Leftover> LeftBehind(const QString& systemLocation);

    // The process ID that the content of a lock file names; empty when it names none.
    static std::optional<qint64> PidOf(const QByteArray& content);
};
