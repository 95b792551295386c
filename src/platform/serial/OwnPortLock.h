#pragma once

#include "platform/serial/PortLock.h"

#include <QString>
#include <optional>
#include <sys/types.h>
#include <variant>
#include <vector>

// The lock file by which this program marks a port as its own while it has the port open,
// in the form minicom, cu and lockdev read: the process ID as ten characters and a line end
// ("      4242\n"), under the device's own name ("LCK..ttyUSB0"), and under its base names
// where they differ ("LCK..0" for /dev/pts/0, as cu reads it), each in the first lock folder
// where it can be made. Whatever stands in a lock folder is another user's input: the file
// is made exclusively, so that nothing standing in its place (a link, a FIFO) is ever
// opened, followed or waited on; another program's lock is respected as PortLock reads it,
// and one whose process has ended is taken over where this user may remove it, so that of
// copies taking it over at once only one removes it (under an advisory lock on the file held
// open from its look). The file is removed on Release only while it is still the one made here.
class OwnPortLock {
public:
    // Why the port is not this program's to lock: another program holds it, or one that
    // has ended left a lock this user may not remove.
    using Refusal = std::variant<PortLock::Holder, PortLock::Leftover>;

    OwnPortLock() = default;
    ~OwnPortLock();
    OwnPortLock(const OwnPortLock&) = delete;
    OwnPortLock& operator=(const OwnPortLock&) = delete;

    // Locks the device at systemLocation, or gives why not. Where no lock folder lets a file
    // be made, the port goes without one, which is told once on standard error: the device's
    // exclusive mode alone then keeps other programs out. A base name that stands for another
    // device as well is taken only where nothing but a lock of an ended process stands
    // under it: only a live process's lock there refuses the port.
    std::optional<Refusal> Take(const QString& systemLocation);
    void Release();

private:
    struct Held {
        QString path;
        // Held open, so that the file's inode cannot pass to another file while the lock lasts.
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };

    // Takes the lock under name; required: the device's own name, which whatever stands
    // under it keeps, rather than a base name, which only a live process's lock keeps.
    std::optional<Refusal> TakeName(const QString& name, bool required);

    std::vector<Held> held;
};
