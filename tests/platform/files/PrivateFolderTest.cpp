/*
 * Tests the opening of a folder that only its user may enter. Open makes the folder when it is
 * missing, takes an existing one only if it is a real folder of the user's with mode 0700, and
 * otherwise returns null and puts the reason in the string it is given. The returned object keeps
 * a descriptor of the folder it checked, and the last test swaps the folder afterwards to show
 * that new files still land in the checked one.
 */
#include "platform/files/PrivateFolder.h"

#include "support/FolderModes.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FolderModes::MakeFolder;
using FolderModes::ModeOf;

} // namespace

TEST(PrivateFolder, AMissingFolderIsMadeForTheUserAlone)
{
    QTemporaryDir parent;
    const QString path = parent.filePath("runtime");
    QString problem;
    ASSERT_TRUE(PrivateFolder::Open(path, &problem)) << problem.toStdString();
    EXPECT_EQ(ModeOf(path), 0700u);
    // The reason is optional: this call passes no string for it.
    EXPECT_TRUE(PrivateFolder::Open(path)) << "one made earlier is taken as it is";
}

TEST(PrivateFolder, AFolderOthersCouldReachIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char* what;
        // Puts it at path; false when it cannot be had here.
        std::function<bool(const QString& path, const QString& privateOne)> make;
        const char* problem;
        // Set where the case must change a folder's owner, which an ordinary user may not do;
        // without that ability the case is skipped.
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"readable by all", [](const QString& path, const QString&) { return MakeFolder(path, 0755); },
         "its mode is 0755, not 0700"},
        {"writable by the group", [](const QString& path, const QString&) { return MakeFolder(path, 0770); },
         "its mode is 0770, not 0700"},
        {"shared like /tmp", [](const QString& path, const QString&) { return MakeFolder(path, 01777); },
         "its mode is 1777, not 0700"},
        {"closed to its owner too",
         [](const QString& path, const QString&) { return MakeFolder(path, 0500); },
         "its mode is 0500, not 0700"},
        {"a symbolic link to a private folder",
         [](const QString& path, const QString& privateOne) { return QFile::link(privateOne, path); },
         "it is a symbolic link"},
        {"a file", [](const QString& path, const QString&) { return QFile(path).open(QIODevice::WriteOnly); },
         "it is not a folder"},
        {"another user's",
         [](const QString& path, const QString&) { return MakeFolder(path, 0700) && OtherUser::Own(path); },
         "it belongs to user 65534", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !OtherUser::Available())
            continue;
        QTemporaryDir parent;
        const QString privateOne = parent.filePath("private");
        // This folder would itself pass the check, so the link that leads to it can be refused
        // only for being a link.
        ASSERT_TRUE(MakeFolder(privateOne, 0700));
        const QString path = parent.filePath("runtime");
        ASSERT_TRUE(c.make(path, privateOne));
        const mode_t before = ModeOf(path);

        QString problem;
        EXPECT_FALSE(PrivateFolder::Open(path, &problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(ModeOf(path), before) << "refused, never repaired";
    }
}

TEST(PrivateFolder, WhereNoneCanBeMadeTheReasonIsGiven)
{
    QString problem;
    // The parent is missing too, and Open does not make it, so the system's text for ENOENT comes
    // back.
    EXPECT_FALSE(PrivateFolder::Open("/nonexistent/runtime", &problem));
    EXPECT_EQ(problem, "No such file or directory");
    // The string still holds the earlier reason, so the check that follows also shows that a new
    // failure replaces it.
    EXPECT_FALSE(PrivateFolder::Open("runtime", &problem));
    EXPECT_EQ(problem, "it is not an absolute path");
    EXPECT_FALSE(QFileInfo::exists("runtime"));
}

// Whoever may write to the folder that holds it can swap the folder, once checked, for a
// symbolic link to another folder of the user's: what is made in it still lands in the
// folder that was checked, by name through Entry as well as through the descriptor.
TEST(PrivateFolder, AFolderSwappedForALinkAfterItsCheckIsNotFollowed)
{
    QTemporaryDir parent;
    const QString path = parent.filePath("runtime");
    const QString elsewhere = parent.filePath("elsewhere");
    ASSERT_TRUE(MakeFolder(elsewhere, 0700));
    const std::unique_ptr<PrivateFolder> folder = PrivateFolder::Open(path);
    ASSERT_TRUE(folder);
    // A rename keeps the folder itself, so the descriptor held by the object still leads to it,
    // while the old path is free to become a link to elsewhere.
    ASSERT_TRUE(QFile::rename(path, parent.filePath("checked")));
    ASSERT_TRUE(QFile::link(elsewhere, path));

    QFile byName(folder->Entry("by-name"));
    ASSERT_TRUE(byName.open(QIODevice::WriteOnly)) << folder->Entry("by-name").toStdString();
    byName.close();
    const int made = ::openat(folder->Descriptor(), "by-descriptor", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    EXPECT_EQ(QDir(parent.filePath("checked")).entryList(QDir::Files, QDir::Name),
              QStringList({"by-descriptor", "by-name"}));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // A Unix socket address on Linux has 108 bytes for its path, one of them for the closing zero
    // byte, which leaves 107.
    EXPECT_LE(folder->Entry("com.velnorware.telvanta.socket").toUtf8().size(), 107)
        << "fits a socket's address";
    EXPECT_FALSE(PrivateFolder::Open(path)) << "the link itself is refused";
}
