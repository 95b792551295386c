/*
 * Asks the kernel for the type number of the file system that holds a path, and looks that number
 * up in a fixed table of names. A failed statfs call and a number outside the table give the same
 * null string, so a caller cannot tell them apart.
 */
#include "platform/files/NetworkFileSystem.h"

#include <QFile>
#include <sys/vfs.h>

namespace NetworkFileSystem {

QString Named(quint32 type)
{
    // The kernel's magic numbers (linux/magic.h, statfs(2)), some of file systems built
    // outside it.
    struct Kind {
        quint32 type;
        const char* name;
    };
    static constexpr Kind kinds[] = {
        {0x6969, "NFS"},          {0x517B, "SMB"},          {0xFF534D42, "CIFS"},   {0xFE534D42, "SMB2"},
        {0x65735546, "FUSE"},     {0x01021997, "9P"},       {0x00C36400, "Ceph"},   {0x5346414F, "AFS"},
        {0x6B414653, "AFS"},      {0x73757245, "Coda"},     {0x564C, "NCP"},        {0x7461636F, "OCFS2"},
        {0x01161970, "GFS2"},     {0x0BD00BD0, "Lustre"},   {0x47504653, "GPFS"},   {0x19830326, "OrangeFS"},
        {0x786F4256, "vboxsf"},
    };
    for (const Kind& kind : kinds) {
        if (kind.type == type)
            return QString::fromLatin1(kind.name);
    }
    return {};
}

QString Of(const QString& path)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The width and sign of f_type depend on the platform; keeping the low 32 bits lets 0xFF534D42
    // match the table even where it arrives as a negative number.
    return Named(quint32(info.f_type));
}

} // namespace NetworkFileSystem
