#include "platform/DirectoryWatch.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
