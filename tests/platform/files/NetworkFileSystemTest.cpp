/*
 * Gives the naming function type numbers of the kind statfs reports on Linux: for a network or
 * FUSE file system such as 0x6969 it must return a name, here NFS, and for a local one such as
 * 0xEF53 an empty string.
 */
#include "platform/files/NetworkFileSystem.h"

#include <gtest/gtest.h>

TEST(NetworkFileSystem, FileSystemsThatReportOnlyThisComputersChangesAreNamed)
{
    struct Case {
        quint32 type;
        const char* name;
    };
    const Case cases[] = {
        {0x6969, "NFS"},      {0xFF534D42, "CIFS"}, {0xFE534D42, "SMB2"}, {0x517B, "SMB"},
        {0x65735546, "FUSE"}, {0x01021997, "9P"},   {0x00C36400, "Ceph"}, {0x6B414653, "AFS"},
        {0xEF53, ""},         // ext2/3/4
        {0x58465342, ""},     // XFS
        {0x9123683E, ""},     // Btrfs
        {0x01021994, ""},     // tmpfs
        {0x794C7630, ""},     // overlayfs
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkFileSystem::Named(c.type), QLatin1String(c.name)) << std::hex << c.type;
}
