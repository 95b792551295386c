#pragma once

#include <QByteArray>
#include <QString>

// The extended attributes of a file, its ACL among them (on Linux the ACL is the attribute
// system.posix_acl_access), handed on to the new version of the file.
namespace ExtendedAttributes {

// Gives the file open at descriptor each extended attribute of what stands at path (looked at
// without following a symbolic link there), as far as the file system and the user's rights
// take them, and no ACL where path has none (not the one the new file took from its folder's
// default ACL). Returns what could not be kept, in words for the user: each such attribute with
// the reason; nothing where every one was kept, or where there were none to keep (a file
// system without them has none).
QString Copy(const QByteArray& path, int descriptor);

// Gives the file open at descriptor, just made beside path, the ACL of what stands at path
// (looked at without following a symbolic link there), or, where path has none or its ACL
// cannot be read or set, none at all: not the one the new file took from its folder's default
// ACL, whose entries for other users a wider mode would open. Where even that is refused, the
// new file keeps what it took, as the file it becomes will; Copy tries again and tells.
void KeepAccessList(const QByteArray& path, int descriptor);

} // namespace ExtendedAttributes
