#pragma once

#include <QString>
#include <QtGlobal>

// The file systems whose changes inotify reports only as far as this computer makes them:
// those of a server (NFS, SMB/CIFS, 9p, Ceph, AFS …), FUSE (sshfs, rclone, …) and a virtual
// machine's shared folders. A change made by the server or by another computer is never
// reported there, though a watch is had.
namespace NetworkFileSystem {

// The name of the file system of that type (statfs's f_type) when it is one of those, such
// as "NFS", "CIFS" or "FUSE"; an empty string for any other.
QString Named(quint32 type);

// The same for the file system that holds path; an empty string where that cannot be told.
QString Of(const QString& path);

} // namespace NetworkFileSystem
