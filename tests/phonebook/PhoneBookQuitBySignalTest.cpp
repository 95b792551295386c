/*
 * Starts the program in a temporary home whose settings say the Phone Book was open, ends it with
 * Terminate, then reads the settings file to see that PBVisible is still true. Every case gets its
 * own home and process, so nothing carries over. Settings must be written before the start and
 * read after the end.
 */
#include "app/ProgramRun.h"

#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The program ended by the session with the Phone Book window open, started on settings
// that say the window was open, with or without a usable stored size: it starts, and the
// window opens again at the next start.
TEST(PhoneBookQuitBySignal, TheWindowOpenAtATerminationOpensAgain)
{
    const struct {
        const char* what;
        QVariant width, height;
    } cases[] = {
        {"a stored size", 600, 300},
        {"no stored size", {}, {}},
        {"a height of 0", 600, 0},
        {"a height beyond any screen", 600, 2147483647},
        {"a very low window", 600, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home(QDir::tempPath() + "/telvanta-signal-XXXXXX");
        ASSERT_TRUE(QDir(home.path()).mkpath("config"));
        ASSERT_TRUE(QDir(home.path()).mkdir("run"));
        QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = home.path() + "/run/com.velnorware.telvanta.socket";
        const QString settings = home.path() + "/config/com.velnorware.telvanta.plist";
        OrderedDict stored;
        stored.Insert("PrefVersion", 231);
        stored.Insert("PBVisible", true);
        // An empty QVariant is invalid, so the case without a stored size leaves both keys out of
        // the file.
        if (c.width.isValid())
            stored.Insert("PBWindowWidth", c.width);
        if (c.height.isValid())
            stored.Insert("PBWindowHeight", c.height);
        ASSERT_TRUE(PropertyList::WriteFile(settings, QVariant::fromValue(stored)));

        ProgramRun run(home);
        run.Start();
        // The wait also ends when the process dies, so a failed start shows up at the check on
        // Running, with its error output, without waiting out ProgramWaitMs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket) || !run.Running(); }, ProgramWaitMs));
        QTest::qWait(200);
        ASSERT_TRUE(run.Running()) << run.Errors().toStdString();
        EXPECT_EQ(run.Terminate(), 0) << run.Errors().toStdString();

        const auto written = PropertyList::ReadFile(settings);
        ASSERT_TRUE(written.has_value());
        EXPECT_TRUE(written->value<OrderedDict>().Value("PBVisible").toBool());
    }
}
