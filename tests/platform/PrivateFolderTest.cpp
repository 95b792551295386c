/*
 * Pins down what counts as a private folder: a real directory at an absolute path, owned by the
 * running user, with a mode of exactly 0700. Ensure makes such a folder where none stands and
 * otherwise takes or refuses what it finds, while Check is asked for a verdict alone. Both give
 * the same reason for a refusal, which the tests compare word for word.
 */
#include "platform/PrivateFolder.h"

#include "support/FolderModes.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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
    ASSERT_TRUE(PrivateFolder::Ensure(path, &problem)) << problem.toStdString();
    EXPECT_EQ(ModeOf(path), 0700u);
    EXPECT_TRUE(PrivateFolder::Check(path));
    EXPECT_TRUE(PrivateFolder::Ensure(path)) << "one made earlier is taken as it is";
}

TEST(PrivateFolder, AFolderOthersCouldReachIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char* what;
        // Puts it at path; false when it cannot be had here.
        std::function<bool(const QString& path, const QString& privateOne)> make;
        const char* problem;
        // Rows that leave this out run for any user; handing a folder to somebody else takes root.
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
        // Skips this row alone, so the others still count without root.
        if (c.needsRoot && !OtherUser::Available())
            continue;
        // A new parent for each row, so that path is free when make puts something there.
        QTemporaryDir parent;
        const QString privateOne = parent.filePath("private");
        ASSERT_TRUE(MakeFolder(privateOne, 0700));
        const QString path = parent.filePath("runtime");
        ASSERT_TRUE(c.make(path, privateOne));
        // Taken after make, since each row brings a mode of its own. Compared again at the end, it
        // would show a chmod by Ensure, say from 0755 to 0700.
        const mode_t before = ModeOf(path);

        QString problem;
        EXPECT_FALSE(PrivateFolder::Check(path, &problem));
        EXPECT_EQ(problem, c.problem);
        // Emptied so that the text left by Check cannot satisfy the comparison after Ensure.
        problem.clear();
        EXPECT_FALSE(PrivateFolder::Ensure(path, &problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(ModeOf(path), before) << "refused, never repaired";
    }
}

TEST(PrivateFolder, WhereNoneCanBeMadeTheReasonIsGiven)
{
    QString problem;
    EXPECT_FALSE(PrivateFolder::Ensure("/nonexistent/runtime", &problem));
    EXPECT_EQ(problem, "No such file or directory");
    // A relative path would depend on the current directory, so it is refused before anything is
    // made there.
    EXPECT_FALSE(PrivateFolder::Ensure("runtime", &problem));
    EXPECT_EQ(problem, "it is not an absolute path");
    EXPECT_FALSE(QFileInfo::exists("runtime"));
}
