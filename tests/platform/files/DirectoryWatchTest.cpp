#include "platform/files/DirectoryWatch.h"
#include "support/QtPrinters.h"
#include "support/WholeSecondFileSystem.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>

namespace {

QString OnNfs(const QString&)
{
    return QStringLiteral("NFS");
}

void Write(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

} // namespace

// A folder on a network file system is looked at again, not watched; a look on a thread
// aside and one on the caller's thread at the same time announce each change once, and the
// looks go on after.
TEST(DirectoryWatch, AFolderOnANetworkIsLookedAtAgainAndEachChangeAnnouncedOnce)
{
    const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&OnNfs);
    const auto restore = qScopeGuard([&] { DirectoryWatch::Use(saved); });
    QTemporaryDir dir;
    Write(dir, "a.vcf", "1");
    DirectoryWatch watch(dir.path());
    ASSERT_TRUE(watch.Watching());
    const auto folders = watch.FoldersLookedAtAgain();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders.begin()->first.kind, DirectoryWatch::Reason::NetworkFileSystem);
    EXPECT_EQ(folders.begin()->first.fileSystem, "NFS");
    EXPECT_EQ(folders.begin()->second, 1);

    QStringList announced;
    QObject::connect(&watch, &DirectoryWatch::Changed, [&](const QString& name) { announced.append(name); });
    Write(dir, "a.vcf", "22");
    watch.LookAgainAside();
    Write(dir, "b.vcf", "1");
    watch.LookAgain();
    EXPECT_EQ(announced, QStringList({"a.vcf", "b.vcf"}));

    Write(dir, "c.vcf", "1");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            watch.LookAgainAside();
            return announced.size() >= 3;
        },
        10000 * TELVANTA_TEST_TIME_SCALE));
    QTest::qWait(50);
    EXPECT_EQ(announced, QStringList({"a.vcf", "b.vcf", "c.vcf"}));
}

// On a file system of whole seconds a folder keeps its stamp when a file is added to it or
// renamed within the second of a look, and a file written in place with as many bytes keeps
// its own. The next look lists the folder all the same, and announces that file as one that
// may have changed; ten seconds on, the stamps that look took are old enough to be proof, and
// nothing more is announced.
TEST(DirectoryWatch, ChangesWithinTheSecondOfALookAreSeenAtTheNextLook)
{
    const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&OnNfs);
    const auto restore = qScopeGuard([&] { DirectoryWatch::Use(saved); });
    WholeSecondFileSystem fileSystem;
    constexpr time_t second = 1'700'000'000;
    QTemporaryDir dir;
    const auto touch = [&](const QStringList& names) {
        for (const QString& name : names)
            ASSERT_TRUE(WholeSecondFileSystem::Touch(dir.filePath(name), second)) << name.toStdString();
    };
    Write(dir, "a.vcf", "1");
    Write(dir, "c.vcf", "1");
    touch({"a.vcf", "c.vcf", "."});
    WholeSecondFileSystem::SetClock(second, 400'000'000);
    DirectoryWatch watch(dir.path());
    QStringList announced;
    QStringList unsure;
    QObject::connect(&watch, &DirectoryWatch::Changed, [&](const QString& name) { announced.append(name); });
    QObject::connect(&watch, &DirectoryWatch::MayHaveChanged, [&](const QString& name) { unsure.append(name); });

    Write(dir, "a.vcf", "2");
    Write(dir, "b.vcf", "1");
    ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("c.vcf")).constData(),
                          QFile::encodeName(dir.filePath("d.vcf")).constData()),
              0);
    touch({"a.vcf", "b.vcf", "d.vcf", "."});
    WholeSecondFileSystem::SetClock(second + 10, 400'000'000);
    watch.LookAgain();
    EXPECT_EQ(announced, QStringList({"b.vcf", "c.vcf", "d.vcf"}));
    EXPECT_EQ(unsure, QStringList({"a.vcf"}));

    announced.clear();
    unsure.clear();
    WholeSecondFileSystem::SetClock(second + 20, 400'000'000);
    watch.LookAgain();
    EXPECT_EQ(announced, QStringList());
    EXPECT_EQ(unsure, QStringList());
}

// Times that lie ahead of the clock (a server whose clock runs a day fast) never grow old
// enough to prove anything by themselves. A file whose stamp stays the same is announced as one
// that may have changed once, for whoever reads it to compare, not at every look for as long as
// the times stay ahead. A new stamp is a change again.
TEST(DirectoryWatch, TimesAheadOfTheClockAreLookedAtAgainOnceNotAtEveryLook)
{
    const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&OnNfs);
    const auto restore = qScopeGuard([&] { DirectoryWatch::Use(saved); });
    WholeSecondFileSystem fileSystem;
    constexpr time_t second = 1'700'000'000;
    constexpr time_t aDayOn = second + 86'400;
    QTemporaryDir dir;
    Write(dir, "a.vcf", "1");
    Write(dir, "b.vcf", "1");
    for (const char* name : {"a.vcf", "b.vcf", "."})
        ASSERT_TRUE(WholeSecondFileSystem::Touch(dir.filePath(QLatin1String(name)), aDayOn));
    WholeSecondFileSystem::SetClock(second, 0);
    DirectoryWatch watch(dir.path());
    QStringList announced;
    QStringList unsure;
    QObject::connect(&watch, &DirectoryWatch::Changed, [&](const QString& name) { announced.append(name); });
    QObject::connect(&watch, &DirectoryWatch::MayHaveChanged, [&](const QString& name) { unsure.append(name); });

    WholeSecondFileSystem::SetClock(second + 10, 0);
    watch.LookAgain();
    EXPECT_EQ(announced, QStringList());
    EXPECT_EQ(unsure, QStringList({"a.vcf", "b.vcf"}));
    for (int look = 2; look <= 4; ++look) {
        unsure.clear();
        WholeSecondFileSystem::SetClock(second + 10 * look, 0);
        watch.LookAgain();
        EXPECT_EQ(announced, QStringList()) << look;
        EXPECT_EQ(unsure, QStringList()) << look;
    }

    Write(dir, "a.vcf", "2");
    ASSERT_TRUE(WholeSecondFileSystem::Touch(dir.filePath("a.vcf"), aDayOn + 50));
    WholeSecondFileSystem::SetClock(second + 50, 0);
    watch.LookAgain();
    EXPECT_EQ(announced, QStringList({"a.vcf"}));
}
