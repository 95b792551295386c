#include "platform/files/LeftoverTemporaries.h"
#include "platform/files/TemporaryName.h"

#include "support/TestFiles.h"
#include "support/UsersCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Name = "com.velnorware.telvanta.plist";

// The program's temporary names are its own: hidden, the file's name, the program's mark and
// random letters, never the same twice; no name a person gives a copy has that form, nor do
// the names earlier builds and other programs wrote under.
TEST(TemporaryName, OnlyTheProgramsOwnNamesAreTaken)
{
    const QByteArray file = QFile::encodeName(Name);
    QSet<QByteArray> made;
    for (int i = 0; i < 20; ++i) {
        const QByteArray name = TemporaryName::For(file);
        EXPECT_TRUE(name.startsWith("." + file + ".telvanta-save-")) << name.constData();
        EXPECT_TRUE(TemporaryName::IsOf(name, file)) << name.constData();
        EXPECT_FALSE(TemporaryName::IsOf(name, "Recent Calls")) << name.constData();
        made.insert(name);
    }
    EXPECT_EQ(made.size(), 20);

    for (const char* name : {"com.velnorware.telvanta.plist", "com.velnorware.telvanta.plist.DBULDD",
                             "com.velnorware.telvanta.plist.backup", "com.velnorware.telvanta.plist.orig01",
                             "com.velnorware.telvanta.plist.lock", "com.velnorware.telvanta.plist.bad",
                             ".com.velnorware.telvanta.plist.telvanta-save-", ".com.velnorware.telvanta.plist.telvanta-save-abc",
                             ".com.velnorware.telvanta.plist.telvanta-save-4fQx9bZk2LmPx",
                             ".com.velnorware.telvanta.plist.telvanta-save-4fQx9b-k2LmP",
                             ".com.velnorware.telvanta.plist.telvanta-save-4fQx9bZk2LmP.backup",
                             "com.velnorware.telvanta.plist.telvanta-save-4fQx9bZk2LmP",
                             ".com.velnorware.telvanta.dock.plist.telvanta-save-4fQx9bZk2LmP"})
        EXPECT_FALSE(TemporaryName::IsOf(name, file)) << name;
    EXPECT_TRUE(TemporaryName::IsOf(".com.velnorware.telvanta.plist.telvanta-save-4fQx9bZk2LmP", file));

    // However long the file's name, its temporary's fits in a folder, and is known as its own.
    const QByteArray longName(300, 'n');
    const QByteArray temporary = TemporaryName::For(longName);
    EXPECT_LE(temporary.size(), 255);
    EXPECT_TRUE(TemporaryName::IsOf(temporary, longName));
}

// Beside the file: what cut-off writes of it left goes; the file, the copies' lock, a kept
// damaged file, another file's temporary, a leftover of an earlier build's writes and every
// copy the user keeps stay, and so does whatever under the program's own form no write of it
// left: a link, a folder, a second name of another file, another user's file.
TEST(LeftoverTemporaries, RemovesWhatCutOffWritesOfTheFileLeftAndNothingElse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    const auto at = [&](const QString& name) { return dir.filePath(name); };
    for (const QString& name : {Name, Name + ".lock", Name + ".bad"})
        TestFiles::Write(at(name), "x");
    const UsersCopies copies(at(Name));
    const QString left = UsersCopies::Leftover(at(Name), "<?xml");
    const QString leftAgain = UsersCopies::Leftover(at(Name), "");
    const QString othersLeft = UsersCopies::Leftover(at("Recent Calls"), "");
    const QString folderOfTheForm = at(QFile::decodeName(TemporaryName::For(QFile::encodeName(Name))));
    ASSERT_TRUE(QDir().mkdir(folderOfTheForm));

    LeftoverTemporaries::Remove(at(Name));

    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_FALSE(QFileInfo::exists(leftAgain));
    EXPECT_EQ(copies.Lost(), QStringList());
    for (const QString& kept : {at(Name), at(Name + ".lock"), at(Name + ".bad"), othersLeft, folderOfTheForm})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

// Through a link to the file, its writes replace the file the link leads to, beside which
// they leave their temporary files: those go, and nothing else, beside the link or the file.
TEST(LeftoverTemporaries, ThroughALinkTheFolderOfTheFileItLeadsToIsCleared)
{
    QTemporaryDir home;
    QTemporaryDir dotfiles;
    ASSERT_TRUE(home.isValid() && dotfiles.isValid());
    const QString real = QDir(dotfiles.path()).filePath(Name);
    const QString link = QDir(home.path()).filePath(Name);
    TestFiles::Write(real, "x");
    ASSERT_TRUE(QFile::link(real, link));
    const UsersCopies copies(real);
    const QString left = UsersCopies::Leftover(real, "left");
    const QString besideTheLink = UsersCopies::Leftover(link, "not beside the file written");

    LeftoverTemporaries::Remove(link);

    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(copies.Lost(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(besideTheLink));
    EXPECT_TRUE(QFileInfo::exists(real));
}

} // namespace
