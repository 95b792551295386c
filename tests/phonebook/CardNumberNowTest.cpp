#include "phonebook/AddressBookFolder.h"
#include "phonebook/CardNumberFound.h"
#include "platform/files/DirectoryWatch.h"
#include "support/AddressBookFile.h"
#include "support/BytesRead.h"
#include "support/FuseBindMount.h"
#include "support/QtPrinters.h"
#include "support/WholeSecondFileSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

QString OnFuse(const QString&)
{
    return QStringLiteral("FUSE");
}

timespec AnHourOn()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += 3600;
    return now;
}

} // namespace

// A folder on a network or FUSE file system is looked at again every so often, and its
// attributes may be kept for a while: a card's file written anew shows its old stamp. A dial
// reads the card's own file all the same: where the number shown was edited there, or the file
// is gone, or no longer holds the card, nothing is dialled, also where the card now stands in
// another file.
TEST(CardNumberNow, ACardOnAFolderLookedAtAgainIsDialledAsItsFileHoldsItNow)
{
    const DirectoryWatch::NetworkFileSystemOf saved = DirectoryWatch::Use(&OnFuse);
    const auto restore = qScopeGuard([&] { DirectoryWatch::Use(saved); });
    WholeSecondFileSystem fileSystem;
    constexpr time_t second = 1'700'000'000;
    WholeSecondFileSystem::SetClock(second + 60, 0);
    AddressBookFolder book;
    // The stamps as the attributes kept for the folder and its files show them.
    const auto keepStamps = [&] {
        for (const char* name : {"a.vcf", "b.vcf", "c.vcf", "."})
            WholeSecondFileSystem::Touch(book.dir.filePath(QLatin1String(name)), second);
    };
    book.Write("a.vcf", Card("a", "Alpha;A", "TEL:100\n"));
    book.Write("b.vcf", Card("b", "Beta;B", "TEL:200\n"));
    book.Write("c.vcf", Card("c", "Gamma;C", "TEL:300\n"));
    keepStamps();
    AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
    ASSERT_EQ(AddressBook::Current().People().size(), 3);
    const AddressBookContactRef a = ListedCard("a"), b = ListedCard("b"), c = ListedCard("c");

    book.Write("a.vcf", Card("a", "Alpha;A", "TEL:107\n"));
    book.Write("c.vcf", Card("x", "Gamma;C", "TEL:300\n"));
    book.Write("d.vcf", Card("c", "Gamma;C", "TEL:300\n"));
    ASSERT_TRUE(QFile::remove(book.dir.filePath("b.vcf")));
    keepStamps();
    const struct {
        Globals::CardPhone phone;
        std::optional<QString> dialled;
    } cases[] = {
        // written anew with as many bytes: the number shown is no longer held
        {{a, "other", "100"}, std::nullopt},
        // its file gone
        {{b, "other", "200"}, std::nullopt},
        // its file holds another card; it stands elsewhere
        {{c, "other", "300"}, std::nullopt},
    };
    for (const auto& dial : cases) {
        SCOPED_TRACE(dial.phone.card->uniqueId.toStdString());
        EXPECT_EQ(CardNumberNow(dial.phone), dial.dialled);
    }
}

// The same through a real FUSE mount that keeps attributes for a minute: the card's file is
// written anew on the server's side, its number edited with as many bytes, and dialled at
// once: the number shown is no longer held, and nothing is dialled. The clock stands
// an hour on, so that every stamp counts as proof, as for a card edited long after it was
// last read.
TEST(CardNumberNow, ACardEditedBehindAFuseMountIsDialledAsItsFileHoldsItNow)
{
    const FileStamp::Clock savedClock = FileStamp::Use(&AnHourOn);
    const auto restoreClock = qScopeGuard([&] { FileStamp::Use(savedClock); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString served = dir.filePath("served");
    ASSERT_TRUE(QDir().mkpath(served));
    const auto write = [&](const QByteArray& card) {
        QFile file(served + QStringLiteral("/a.vcf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(card);
    };
    write(Card("a", "Alpha;A", "TEL:100\n"));
    FuseBindMount mount(served, dir.filePath("mounted"), 60);
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why().toStdString();
    const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
    AddressBook::Install(std::make_unique<AddressBook>(dir.filePath("mounted")));
    ASSERT_EQ(AddressBook::Current().People().size(), 1);
    const Globals::CardPhone phone{ListedCard("a"), "other", "100"};
    ASSERT_EQ(CardNumberNow(phone), "100");

    write(Card("a", "Alpha;A", "TEL:107\n"));
    EXPECT_EQ(CardNumberNow(phone), std::nullopt) << "the number shown, which the card no longer holds, was dialled";
}

// A server that stops answering holds a read of the card's file in the kernel for as long as
// it likes. The dial is told within the time limit that the address book does not answer, and
// nothing is dialled; the program goes on answering meanwhile. A watchdog lets the server go
// on after a while, so that a read on the event loop's thread fails the test rather than
// hanging it.
TEST(CardNumberNow, AServerThatDoesNotAnswerIsToldAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString served = dir.filePath("served");
    ASSERT_TRUE(QDir().mkpath(served));
    {
        QFile file(served + QStringLiteral("/a.vcf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Card("a", "Alpha;A", "TEL:100\n"));
    }
    FuseBindMount mount(served, dir.filePath("mounted"), 0);
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why().toStdString();
    const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
    AddressBook::Install(std::make_unique<AddressBook>(dir.filePath("mounted")));
    ASSERT_EQ(AddressBook::Current().People().size(), 1);
    ASSERT_TRUE(mount.Stall());

    std::atomic<bool> over{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + AddressBook::CardReadTimeLimit * 4;
        while (!over && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!over)
            mount.Resume();
    });
    const auto joinWatchdog = qScopeGuard([&] {
        over = true;
        watchdog.join();
    });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);
    QElapsedTimer waited;
    waited.start();
    const CardNumberFound found = FindCardNumberNow({ListedCard("a"), "other", "100"});
    EXPECT_EQ(found.number, std::nullopt);
    EXPECT_EQ(found.told, QStringLiteral("The address book %1 does not answer.").arg(dir.filePath("mounted")));
    EXPECT_LT(waited.elapsed(), std::chrono::milliseconds(AddressBook::CardReadTimeLimit).count() * 3);
    EXPECT_GT(ticks, 10) << "the event loop went on while the card's file was read";
}

// A card followed by a gigabyte of zero bytes on one line (a sparse file: no disk is used) is
// dialled after its own lines alone: the file is read only as far as the card's end, at every
// dial.
TEST(CardNumberNow, AHugeCardFileIsReadOnlyAsFarAsTheCard)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("x", "Other;O", "TEL:900\n") + Card("a", "Alpha;A", "TEL:100\n") + "NOTE:");
    constexpr qint64 Gigabyte = qint64(1) << 30;
    ASSERT_EQ(::truncate(QFile::encodeName(book.dir.filePath("a.vcf")).constData(), Gigabyte), 0);
    // Read once, whole, as the book is read.
    AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
    ASSERT_EQ(AddressBook::Current().People().size(), 2);

    for (int dial = 0; dial < 2; ++dial) {
        const qint64 before = BytesRead();
        EXPECT_EQ(CardNumberNow({ListedCard("a"), "other", "100"}), "100");
        EXPECT_LT(BytesRead() - before, 4 * 1024 * 1024);
    }
}

// An export that holds versions of one card, or a file of cards without a UID, rewritten by a
// sync between the listing and the dial: the card chosen is found among the file's cards of
// its UID (or without one) by what it holds, wherever it now stands, and never another card in
// its stead; where none is the one chosen, or more than one may be, the user is told and
// nothing is dialled. The rewrite is read before the book has heard of it, and after, when the
// book holds the file as it is now.
TEST(CardNumberNow, AVersionOfACardInAnExportIsFoundByWhatItHolds)
{
    struct Case {
        QByteArray before;
        DanaRewrite rewrite;
    };
    QList<Case> cases;
    for (const DanaFileRewrite& file : DanaFileRewrites())
        cases.append({Card("x", "Other;O", "TEL:900\n") + file.listed, file.rewrite});
    const QByteArray ann = DanaVersion("Ann", "+99 111 1111");
    const QByteArray annBefore = DanaVersion("Ann", "+99 444 4444");
    cases += QList<Case>{
        // Two versions of one name, listed with a number each: the name tells neither.
        {annBefore + ann, {"the version of a name two had dropped", annBefore, "Ann", "+99 111 1111", ""}},
        {annBefore + ann, {"the other version of that name, moved", ann + annBefore, "Ann", "+99 444 4444", "+99 444 4444"}},
        // The usual single card of a UID: the UID tells it, whatever was edited.
        {ann, {"a single card renamed and its number edited", DanaVersion("Zed", "+99 999 9999"), "Ann", "+99 111 1111",
               ""}},
        {ann, {"a single card renamed", DanaVersion("Zed", "+99 111 1111"), "Ann", "+99 111 1111", "+99 111 1111"}},
        {ann, {"a single card gone beside a new version, neither as it was",
               DanaVersion("Zed", "+99 999 9999") + DanaVersion("Bea", "+99 222 2222"), "Ann", "+99 111 1111", ""}},
    };
    for (const bool heard : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rewrite.what) + (heard ? ", heard by the book" : ", not yet heard"));
            AddressBookFolder book;
            book.Write("dana.vcf", c.before);
            AddressBookContactRef listed;
            for (const AddressBookContactRef& card : AddressBook::Current().People()) {
                if (card->lastName == c.rewrite.chosen && card->phones.value(0).value == c.rewrite.shown)
                    listed = card;
            }
            ASSERT_TRUE(listed);

            QSignalSpy told(&AddressBook::Current(), &AddressBook::Notification);
            book.Write("dana.vcf", c.rewrite.after);
            if (heard)
                ASSERT_TRUE(told.wait(5000 * TELVANTA_TEST_TIME_SCALE));
            const CardNumberFound found = FindCardNumberNow({listed, "mobile", c.rewrite.shown});
            if (c.rewrite.dialled.isEmpty()) {
                EXPECT_EQ(found.number, std::nullopt);
                EXPECT_EQ(found.told, "The number of Name (label) has changed.");
            } else {
                EXPECT_EQ(found.number, c.rewrite.dialled);
            }
        }
    }
}
