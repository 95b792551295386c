#include "platform/LeftoverTemporaries.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString Name = "com.velnorware.telvanta.plist";

TEST(LeftoverTemporaries, OnlyTheFilesOwnTemporaryNamesAreTaken)
{
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"com.velnorware.telvanta.plist.DBULDD", true},
        {"com.velnorware.telvanta.plist.aB3xY9", true},
        {"com.velnorware.telvanta.plist", false},
        {"com.velnorware.telvanta.plist.lock", false},
        {"com.velnorware.telvanta.plist.bad", false},
        {"com.velnorware.telvanta.plist.bad-20261215", false},
        {"com.velnorware.telvanta.plist.DBULD", false},
        {"com.velnorware.telvanta.plist.DBULDDX", false},
        {"com.velnorware.telvanta.plist.DB-LDD", false},
        {"com.velnorware.telvanta.plistXDBULDD", false},
        {"com.velnorware.telvanta.dock.plist.DBULDD", false},
        {".com.velnorware.telvanta.plist.DBULDD", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeftoverTemporaries::IsTemporaryOf(c.name, Name), c.temporary) << c.name;
}

// Beside the file: what cut-off writes of it left goes; the file, the copies' lock, a kept
// damaged file, another file's temporary, and whatever under such a name is no file a write
// left (a link, a folder) or is still being written, stay.
TEST(LeftoverTemporaries, RemovesWhatCutOffWritesOfTheFileLeftAndNothingElse)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
    const QDir dir(folder.path());
    const auto at = [&](const QString& name) { return dir.filePath(name); };
    for (const QString& name : {Name, Name + ".lock", Name + ".bad", Name + ".DBULDD", Name + ".Qwerty",
                                Name + ".HELDOP", QStringLiteral("Recent Calls.ABCDEF"), Name + ".ABCDEFG"})
        TestFiles::Write(at(name), "x");
    const QString linkedTo = QDir(elsewhere.path()).filePath("target");
    TestFiles::Write(linkedTo, "theirs");
    ASSERT_TRUE(QFile::link(linkedTo, at(Name + ".LINKED")));
    ASSERT_TRUE(dir.mkdir(Name + ".FOLDER"));
    // A write under way, as the user's editor may make under such a name.
    const int held = ::open(QFile::encodeName(at(Name + ".HELDOP")).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);

    LeftoverTemporaries::Remove(at(Name));
    ::close(held);

    EXPECT_FALSE(QFileInfo::exists(at(Name + ".DBULDD")));
    EXPECT_FALSE(QFileInfo::exists(at(Name + ".Qwerty")));
    for (const QString& name : {Name, Name + ".lock", Name + ".bad", Name + ".HELDOP", QStringLiteral("Recent Calls.ABCDEF"),
                                Name + ".ABCDEFG", Name + ".FOLDER"})
        EXPECT_TRUE(QFileInfo::exists(at(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(at(Name + ".LINKED")).isSymLink());
    EXPECT_EQ(TestFiles::Read(linkedTo), "theirs");
}

// Through a link to the file, its writes replace the file the link leads to, beside which
// they leave their temporary files: those go, and nothing beside the link.
TEST(LeftoverTemporaries, ThroughALinkTheFolderOfTheFileItLeadsToIsCleared)
{
    QTemporaryDir home;
    QTemporaryDir dotfiles;
    ASSERT_TRUE(home.isValid() && dotfiles.isValid());
    const QString real = QDir(dotfiles.path()).filePath(Name);
    const QString link = QDir(home.path()).filePath(Name);
    TestFiles::Write(real, "x");
    ASSERT_TRUE(QFile::link(real, link));
    TestFiles::Write(real + ".DBULDD", "left");
    TestFiles::Write(link + ".DBULDD", "not beside the file written");

    LeftoverTemporaries::Remove(link);

    EXPECT_FALSE(QFileInfo::exists(real + ".DBULDD"));
    EXPECT_TRUE(QFileInfo::exists(link + ".DBULDD"));
    EXPECT_TRUE(QFileInfo::exists(real));
}

} // namespace
