#include "phonebook/AddressBookFolder.h"
#include "platform/files/DirectoryWatch.h"
#include "support/BytesRead.h"
#include "support/QtPrinters.h"
#include "support/WholeSecondFileSystem.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

namespace {

// The folder served by a network or FUSE file system, as statfs tells it; none while empty.
QString servedFolder;

QString ServedOverFuse(const QString& path)
{
    return !servedFolder.isEmpty() && path == servedFolder ? QStringLiteral("FUSE") : QString();
}

QStringList Numbers()
{
    QStringList numbers;
    for (const AddressBookContactRef& contact : AddressBook::Current().People())
        numbers.append(contact->uniqueId + u'=' + contact->phones.value(0).value);
    return numbers;
}

} // namespace

// On a file system of whole seconds, a card added, or written in place with as many bytes,
// within the second the book was read leaves every stamp as it was. The next look finds the
// new card, and the file written is read again, since the stamp it was read with proved
// nothing; a look once those stamps are old reads nothing.
TEST(AddressBookOnTheNetwork, CardsChangedWithinTheSecondTheyWereReadAreReadAtTheNextLook)
{
    AddressBookFolder book;
    servedFolder = book.dir.path();
    const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&ServedOverFuse);
    const auto restore = qScopeGuard([&] {
        AddressBook::Install(nullptr);
        DirectoryWatch::Use(saved);
        servedFolder.clear();
    });
    WholeSecondFileSystem fileSystem;
    constexpr time_t second = 1'700'000'000;
    const auto touch = [&](const QStringList& names) {
        for (const QString& name : names)
            ASSERT_TRUE(WholeSecondFileSystem::Touch(book.dir.filePath(name), second)) << name.toStdString();
    };
    book.Write("a.vcf", Card("a", "Alpha;A", "TEL:100\n"));
    touch({"a.vcf", "."});
    WholeSecondFileSystem::SetClock(second, 300'000'000);
    AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
    ASSERT_EQ(Numbers(), QStringList({"a=100"}));

    book.Write("a.vcf", Card("a", "Alpha;A", "TEL:107\n"));
    book.Write("b.vcf", Card("b", "Beta;B", "TEL:200\n"));
    touch({"a.vcf", "b.vcf", "."});
    WholeSecondFileSystem::SetClock(second + 10, 300'000'000);
    AddressBook::Current().LookAgain();
    EXPECT_EQ(Numbers(), QStringList({"a=107", "b=200"}));

    QSignalSpy changes(&AddressBook::Current(), &AddressBook::Notification);
    WholeSecondFileSystem::SetClock(second + 20, 300'000'000);
    AddressBook::Current().LookAgain();
    EXPECT_EQ(changes.size(), 0);
}

// Files whose times lie a day ahead of the clock (a server whose clock runs fast) are read
// again once at a look, and found the same under the same stamp, not read again at every look
// for as long as their times stay ahead: on a network that was the whole book downloaded every
// 10 seconds. A file written under a new stamp is read again, and its change seen.
TEST(AddressBookOnTheNetwork, FilesWithTimesAheadOfTheClockAreNotReadAgainAtEveryLook)
{
    AddressBookFolder book;
    servedFolder = book.dir.path();
    const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&ServedOverFuse);
    const auto restore = qScopeGuard([&] {
        AddressBook::Install(nullptr);
        DirectoryWatch::Use(saved);
        servedFolder.clear();
    });
    WholeSecondFileSystem fileSystem;
    constexpr time_t second = 1'700'000'000;
    constexpr time_t aDayOn = second + 86'400;
    // Cards with a note each, so that a file read again shows in the bytes read.
    const QByteArray note = "NOTE:" + QByteArray(8 * 1024, 'n') + "\n";
    constexpr int Files = 20;
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("card%1.vcf").arg(i);
        book.Write(name, Card(QByteArray::number(i), "Name;N", "TEL:100\n" + note));
        ASSERT_TRUE(WholeSecondFileSystem::Touch(book.dir.filePath(name), aDayOn));
    }
    ASSERT_TRUE(WholeSecondFileSystem::Touch(book.dir.path(), aDayOn));
    WholeSecondFileSystem::SetClock(second, 0);
    AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
    ASSERT_EQ(AddressBook::Current().People().size(), Files);

    WholeSecondFileSystem::SetClock(second + 10, 0);
    AddressBook::Current().LookAgain();
    const qint64 before = BytesRead();
    for (int look = 2; look <= 5; ++look) {
        WholeSecondFileSystem::SetClock(second + 10 * look, 0);
        AddressBook::Current().LookAgain();
    }
    EXPECT_LT(BytesRead() - before, note.size()) << "the files were read again";

    book.Write("card0.vcf", Card("0", "Name;N", "TEL:107\n" + note));
    ASSERT_TRUE(WholeSecondFileSystem::Touch(book.dir.filePath("card0.vcf"), aDayOn + 60));
    WholeSecondFileSystem::SetClock(second + 60, 0);
    AddressBook::Current().LookAgain();
    EXPECT_EQ(AddressBook::Current().RecordForUniqueId("0")->phones.value(0).value, "107");
}

// A book whose file system goes away (a FUSE server that dies, and is mounted again) is empty
// while it cannot be read, and its cards come back by themselves once it can, though nothing
// changes in the folder that holds it, whatever watches that folder. The user is told once
// that it cannot be read, with the reason, and once that it can again. The book here is a
// link to the folder served: the folder goes and comes back without a word to the folder that
// holds the link, as a mount does.
TEST(AddressBookOnTheNetwork, ABookThatCannotBeReadIsLookedForUntilItIsBack)
{
    for (const bool fuse : {true, false}) {
        SCOPED_TRACE(fuse ? "served over FUSE" : "watched by inotify");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString served = dir.filePath("server/book");
        const QString path = dir.filePath("book");
        ASSERT_TRUE(QDir().mkpath(served));
        ASSERT_TRUE(QFile::link(served, path));
        const auto write = [&](const QByteArray& card) {
            QFile file(served + QStringLiteral("/a.vcf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(card);
        };
        write(Card("a", "Alpha;A", "TEL:100\n"));
        servedFolder = fuse ? path : QString();
        const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&ServedOverFuse);
        const auto restore = qScopeGuard([&] {
            AddressBook::Install(nullptr);
            DirectoryWatch::Use(saved);
            servedFolder.clear();
        });
        AddressBook::Install(std::make_unique<AddressBook>(path));
        AddressBook& book = AddressBook::Current();
        ASSERT_EQ(Numbers(), QStringList({"a=100"}));
        QSignalSpy told(&book, &AddressBook::Notice);

        ASSERT_TRUE(QDir(served).removeRecursively());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                book.LookAgain();
                return Numbers().isEmpty() && !told.isEmpty();
            },
            5000 * TELVANTA_TEST_TIME_SCALE));
        book.LookAgain();
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.at(0).at(0).toString(),
                  QStringLiteral("the address book %1 cannot be read (%2); it is looked for every 10 seconds")
                      .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT))));

        ASSERT_TRUE(QDir().mkpath(served));
        write(Card("a", "Alpha;A", "TEL:107\n"));
        QSignalSpy changes(&book, &AddressBook::Notification);
        const int bound = int(std::chrono::milliseconds(DirectoryWatch::LookAgainInterval).count()) * 3;
        ASSERT_TRUE(changes.wait(bound * TELVANTA_TEST_TIME_SCALE)) << "looked for on the timer";
        EXPECT_EQ(Numbers(), QStringList({"a=107"}));
        ASSERT_EQ(told.size(), 2);
        EXPECT_EQ(told.at(1).at(0).toString(), QStringLiteral("the address book %1 can be read again").arg(path));
    }
}
