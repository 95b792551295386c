#pragma once

#include <QString>

// A folder that only the user's own processes can reach: the folder itself (not a symbolic
// link to one), owned by the effective user, with mode 0700 exactly. What another user
// could place or replace there (a lock, a listening socket) could take what is meant for
// the user's own programs, so a folder that is anything else is refused, never repaired.
// Exactly 0700, as the runtime folder of a session must be: a group or other bit lets
// someone else in, and a folder without all three bits for its owner cannot hold a lock.
namespace PrivateFolder {

// path is such a folder. Otherwise false, and problem (when given) says why.
bool Check(const QString& path, QString* problem = nullptr);

// Makes path with mode 0700 where nothing stands there yet (its parent must exist), then
// checks what stands there as Check does.
bool Ensure(const QString& path, QString* problem = nullptr);

} // namespace PrivateFolder
