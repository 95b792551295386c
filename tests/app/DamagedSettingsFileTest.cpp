#include "ProgramRun.h"
#include "support/FullDisk.h"
#include "support/PrivateBus.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

const QByteArray Damaged = "<?xml version=\"1.0\"?><plist><dict><key>PrefVersion</key>";

// The program started on a damaged settings file and ended by the session (SIGTERM) while
// it tells the user so: the end of the run saves the settings it started anew with.
class DamagedSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.IsRunning());
        ASSERT_TRUE(QDir(home.path()).mkpath("config"));
    }

    QString SettingsPath() const { return home.path() + "/config/com.velnorware.telvanta.plist"; }

    // Runs the program until it has told of the file (damaged, unless told), then ends it;
    // what it said. whileStarting runs just before the start.
    QString RunAndEnd(const std::function<void()>& whileStarting = {}, const QString& told = "is damaged")
    {
        ProgramRun run(home);
        run.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        if (whileStarting)
            whileStarting();
        run.Start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.Errors().contains(told); }, ProgramWaitMs))
            << run.Errors().toStdString();
        EXPECT_EQ(run.Terminate(), 0) << run.Errors().toStdString();
        return run.Errors();
    }

    QTemporaryDir home{QDir::tempPath() + "/telvanta-damaged-XXXXXX"};
    PrivateBus bus;
};

// On a full disk the settings cannot be written: the damaged file stays where it is, no
// ".bad" copy is made, and nothing says the settings were saved in its place.
TEST_F(DamagedSettingsFile, OnAFullDiskStaysWhereItIsAndNothingClaimsASave)
{
    TestFiles::Write(SettingsPath(), Damaged);
    std::unique_ptr<FullDisk> disk;

    // The program inherits the limit: room for its small files, none for the settings.
    const QString said = RunAndEnd([&] { disk = std::make_unique<FullDisk>(2048); });
    disk.reset();

    EXPECT_EQ(TestFiles::Read(SettingsPath()), Damaged);
    EXPECT_FALSE(QFileInfo::exists(SettingsPath() + ".bad"));
    EXPECT_TRUE(said.contains("Telvanta: the settings could not be saved to " + SettingsPath()))
        << said.toStdString();
    EXPECT_FALSE(said.contains("saved in its place")) << said.toStdString();
}

// A settings file that links into the user's dotfiles: the damaged file is kept aside where
// the link leads, the new settings are written there, and the link stays.
TEST_F(DamagedSettingsFile, BehindALinkIsKeptAsideWhereTheLinkLeads)
{
    ASSERT_TRUE(QDir(home.path()).mkpath("dotfiles"));
    const QString target = home.path() + "/dotfiles/telvanta.plist";
    TestFiles::Write(target, Damaged);
    ASSERT_TRUE(QFile::link(target, SettingsPath()));

    const QString said = RunAndEnd();

    EXPECT_EQ(QFileInfo(SettingsPath()).symLinkTarget(), target) << said.toStdString();
    EXPECT_EQ(TestFiles::Read(target + ".bad"), Damaged);
    EXPECT_FALSE(QFileInfo::exists(SettingsPath() + ".bad"));
    EXPECT_TRUE(TestFiles::Read(target).contains("<key>PrefVersion</key>")) << said.toStdString();
    EXPECT_TRUE(said.contains("It was kept as " + target + ".bad; the settings of the running program "
                              "are saved in its place."))
        << said.toStdString();
}

// A file that cannot be read (a FIFO at its path stands in for one that cannot be read for a
// passing reason) is no damaged file: no first run, nothing kept aside, nothing written over
// it at the end.
TEST_F(DamagedSettingsFile, ThatCannotBeReadIsNeitherKeptAsideNorWrittenOver)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsPath()).constData(), 0600), 0);

    const QString said = RunAndEnd({}, "could not be read");

    EXPECT_TRUE(QFileInfo(SettingsPath()).exists() && !QFileInfo(SettingsPath()).isFile()) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(SettingsPath() + ".bad"));
    EXPECT_FALSE(said.contains("is damaged")) << said.toStdString();
}

} // namespace
