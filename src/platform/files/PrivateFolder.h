#pragma once

#include <QString>
#include <memory>

// A folder that only the user's own processes can reach: the folder itself (not a symbolic
// link to one), owned by the effective user, with mode 0700 exactly. What another user
// could place or replace there (a lock, a listening socket) could take what is meant for
// the user's own programs, so a folder that is anything else is refused, never repaired.
// Exactly 0700, as the runtime folder of a session must be: a group or other bit lets
// someone else in, and a folder without all three bits for its owner cannot hold a lock.
// The folder is used through a descriptor, opened without following a symbolic link and
// checked once open: whoever can write to the folder that holds it (a temporary folder of
// another user's) may swap it for a link to any folder of the user's after the check, and
// what is made inside it is still made in the folder that was checked.
class PrivateFolder {
public:
    // Makes path with mode 0700 where nothing stands there yet (its parent must exist),
    // then opens and checks what stands there. Empty when that is not such a folder, and
    // problem (when given) says why.
    static std::unique_ptr<PrivateFolder> Open(const QString& path, QString* problem = nullptr);

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The descriptor of the folder that was checked, for openat() and its kin.
    int Descriptor() const { return m_descriptor; }
    // A path of name in the folder that was checked, whatever stands at the folder's own
    // path by now: it leads there through the descriptor (/proc/self/fd). Short whatever
    // the folder's path, so it fits the address of a local socket (108 bytes).
    QString Entry(const QString& name) const;

private:
    explicit PrivateFolder(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};
