/*
 * Follows a change in the address book to the views that show it: a notification sets
 * Globals::NeedUpdate and starts Globals::RefTimer, whose Action asks the window and the menu to
 * refresh, and Globals::UpdateAddressBook puts a new snapshot in Globals::Groups. The first
 * snapshot is built within the call; after a file change its successor is built aside, so the
 * tests wait for NeedUpdate to fall. All of this state is global, so the fixture resets it around
 * each test and swaps the services for lambdas that record their calls.
 */
#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "platform/process/WorkerThreads.h"
#include "shell/SubsystemServices.h"
#include "support/QtPrinters.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>
#include <map>

namespace {

// Records what the refresh asks of the Phone Book window and the status menu; the menu
// reads the snapshot the way the status menu does, rebuilding it only when stale.
class AddressBookRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SubsystemServices::Current();
        // A reference, so the assignments below change the live services; the copy in saved has to
        // be taken first.
        SubsystemServices& services = SubsystemServices::Current();
        services.isMainWDOpen = [this] { return windowOpen; };
        // Reads the snapshot as a view would. Once this has rebuilt it, the menu's lambda finds
        // NeedUpdate false and does not build again.
        services.UpdateAllPhoneBookViews = [this] {
            calls.append("UpdateAllViews");
            if (Globals::NeedUpdate)
                Globals::UpdateAddressBook();
        };
        services.RefreshABmenu = [this] {
            calls.append("RefreshABmenu");
            if (menuShown && Globals::NeedUpdate)
                Globals::UpdateAddressBook();
        };
        // Stale and with no snapshot, so the first UpdateAddressBook builds from the cards the
        // test has written by then.
        Globals::NeedUpdate = true;
        Globals::Groups.reset();
        Globals::RefTimer.reset();
    }

    void TearDown() override
    {
        // The timer and the receiver go before the services are restored and the fixture ends,
        // since the lambdas they can lead to capture this fixture.
        Globals::RefTimer.reset();
        Globals::NotifReceiver.reset();
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
        SubsystemServices::Current() = saved;
    }

    SubsystemServices saved;
    // Installed as the current address book when the fixture is constructed, before SetUp, and
    // still installed during TearDown.
    AddressBookFolder book;
    bool windowOpen = false;
    // Decides only whether the menu reads the snapshot; its call is recorded either way.
    bool menuShown = true;
    QStringList calls;
};

} // namespace

TEST_F(AddressBookRefresh, AFileChangeMarksStaleAndTheRebuildReplacesTheSnapshot)
{
    book.Write("a.vcf", Card("1", "Old;O"));
    Globals::UpdateAddressBook();
    EXPECT_FALSE(Globals::NeedUpdate);
    // Stands for a list some reader took before the change: it has to stay in place while the
    // snapshot is stale, and keep its single name after the swap.
    const auto held = Globals::Groups->Contacts(0);
    ASSERT_EQ(held->ContactCount(), 1);

    Globals::RegisterABNotificationReceiver();
    QSignalSpy spy(&AddressBook::Current(), &AddressBook::Notification);
    // The same file now renames card 1 and adds card 2, so the count goes from 1 to 2, while the
    // list held still gives "Old;O" as "Old O".
    book.Write("a.vcf", Card("1", "New;N") + Card("2", "Two;T"));
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_TRUE(Globals::NeedUpdate);
    EXPECT_EQ(Globals::Groups->Contacts(0), held) << "a change only marks the snapshot stale";
    ASSERT_NE(Globals::RefTimer, nullptr);
    EXPECT_TRUE(Globals::RefTimer->isActive());

    Globals::UpdateAddressBook();
    EXPECT_EQ(Globals::Groups->Contacts(0), held) << "the new snapshot is built aside";
    // The wait runs the event loop, which lets the finished snapshot be put in place.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::NeedUpdate; }, 5000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_EQ(Globals::Groups->Contacts(0)->ContactCount(), 2);
    EXPECT_EQ(held->Name(0, false), "Old O") << "a reader's list stays valid and unchanged";
}

TEST_F(AddressBookRefresh, OnlyTheChangeNotificationCountsWhateverItsCase)
{
    ABNotificationReceiver receiver;
    const QList<std::pair<QString, bool>> cases = {
        {"ABDatabaseChangedNotification", true},
        {"abdatabasechangednotification", true},
        {"ABDatabaseChangedExternallyNotification", false},
        {"", false},
        {QString(), false},
    };
    for (const auto& [name, counts] : cases) {
        // Both are reset in each round, so a name that counts cannot make the next one seem to.
        Globals::NeedUpdate = false;
        Globals::RefTimer.reset();
        receiver.Received(name);
        EXPECT_EQ(Globals::NeedUpdate, counts) << name.toStdString();
        EXPECT_EQ(Globals::RefTimer != nullptr, counts) << name.toStdString();
    }
}

TEST_F(AddressBookRefresh, EachNotificationReplacesThePendingRefresh)
{
    ABNotificationReceiver receiver;
    receiver.Received("ABDatabaseChangedNotification");
    // A QPointer turns null when its object is destroyed, which shows below that the first timer
    // is gone and not merely stopped.
    QPointer<RefreshTimer> first = Globals::RefTimer.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interval(), 1000);
    EXPECT_TRUE(first->isSingleShot());
    EXPECT_TRUE(first->isActive());

    // The delay is counted from the last notification: with one at 0 ms and another at 600 ms, the
    // refresh comes at 1600 ms.
    receiver.Received("ABDatabaseChangedNotification");
    EXPECT_TRUE(first.isNull()) << "the waiting timer is released, so it never fires";
    ASSERT_NE(Globals::RefTimer, nullptr);
    EXPECT_TRUE(Globals::RefTimer->isActive()) << "the delay starts again";
    EXPECT_TRUE(calls.isEmpty()) << "nothing is refreshed before the delay";
}

TEST_F(AddressBookRefresh, TimerRefreshesWindowThenMenuAndRebuildsOnce)
{
    book.Write("a.vcf", Card("1", "One;O"));
    windowOpen = true;
    ABNotificationReceiver receiver;
    receiver.Received("ABDatabaseChangedNotification");
    // Called directly, so the test does not wait out the delay.
    Globals::RefTimer->Action();
    EXPECT_EQ(calls, QStringList({"UpdateAllViews", "RefreshABmenu"}));
    EXPECT_FALSE(Globals::NeedUpdate);
    const auto built = Globals::Groups;
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Contacts(0)->ContactCount(), 1);

    // The window opened before the timer fired: the timer's refresh does not rebuild again.
    receiver.Received("ABDatabaseChangedNotification");
    Globals::UpdateAddressBook();
    const auto rebuilt = Globals::Groups;
    Globals::RefTimer->Action();
    // The same pointer means that Action put no other snapshot in place.
    EXPECT_EQ(Globals::Groups, rebuilt);
}

// With no reader nothing calls UpdateAddressBook, so Groups keeps the null that SetUp gave it and
// the flag stays up for whoever reads next.
TEST_F(AddressBookRefresh, WithWindowClosedAndMenuOffTheSnapshotStaysStale)
{
    windowOpen = false;
    menuShown = false;
    ABNotificationReceiver receiver;
    receiver.Received("ABDatabaseChangedNotification");
    Globals::RefTimer->Action();
    EXPECT_EQ(calls, QStringList({"RefreshABmenu"}));
    EXPECT_TRUE(Globals::NeedUpdate);
    EXPECT_EQ(Globals::Groups, nullptr);
}


TEST_F(AddressBookRefresh, ACardAddedToACollectionShowsAfterTheRefresh)
{
    book.Write("own.vcf", Card("1", "Own;O"));
    book.Write("friends/a.vcf", Card("2", "Alpha;A"));
    windowOpen = true;
    Globals::RegisterABNotificationReceiver();
    Globals::UpdateAddressBook();
    ASSERT_EQ(Globals::Groups->Contacts(0)->ContactCount(), 2);

    book.Write("friends/b.vcf", Card("3", "Bravo;B"));
    // The real timer runs here, so its delay of one second has to fit in the wait. The menu is
    // refreshed last, so its call means the snapshot is ready to be checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.contains("RefreshABmenu"); }, 5000));
    const auto all = Globals::Groups->Contacts(0);
    ASSERT_EQ(all->ContactCount(), 3);
    // Cards from the top folder and the subfolder are sorted into one list by name.
    EXPECT_EQ(all->Name(0, false), "Alpha A");
    EXPECT_EQ(all->Name(1, false), "Bravo B");
    EXPECT_EQ(all->Name(2, false), "Own O");
}

// The book's load and the sort of the new snapshot run on the kept worker threads: here the
// worker is held, and the event loop still answers, with the old snapshot in place, until
// the new one takes its place whole and the views are refreshed from it.
TEST_F(AddressBookRefresh, TheEventLoopGoesOnWhileAChangeIsTakenOverAside)
{
    for (int i = 0; i < 40; ++i)
        book.Write(QStringLiteral("c%1.vcf").arg(i), Card(QByteArray::number(i), "Name" + QByteArray::number(i) + ";N"));
    Globals::RegisterABNotificationReceiver();
    Globals::UpdateAddressBook();
    const auto before = Globals::Groups;
    ASSERT_EQ(before->Contacts(0)->ContactCount(), 40);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QObject holder;
    // The wait ends after a minute at the latest, so the worker is not held for good if the
    // promise is never kept.
    WorkerThreads::Start(&holder, [released] { return released.wait_for(std::chrono::minutes(1)); }, [](auto) {});
    // Frees the worker when a failed ASSERT leaves the test early. It is dismissed before the
    // release below, because setting a promise twice throws.
    auto letGo = qScopeGuard([&] { release.set_value(); });

    QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
    book.Write("added.vcf", Card("added", "Aardvark;A"));
    ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
    windowOpen = true;
    // Once stopped, it cannot fire during the waits below and add calls to the list compared at
    // the end.
    Globals::RefTimer->stop(); // the refresh, taken now rather than a second later
    Globals::RefTimer->Action();
    EXPECT_EQ(Globals::Groups, before) << "the snapshot is not built on the event loop";
    EXPECT_TRUE(Globals::NeedUpdate);
    EXPECT_TRUE(calls.isEmpty()) << "the views wait for the new snapshot";
    bool answered = false;
    // A zero timer fires only when the event loop gets to it, so the answer shows the loop turning
    // while the worker is held.
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    Globals::UpdateAddressBook(); // a reader meanwhile reads the snapshot there
    EXPECT_EQ(Globals::Groups, before);
    EXPECT_EQ(AddressBook::Current().People().size(), 40) << "the book gives its last load's cards meanwhile";

    letGo.dismiss();
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::NeedUpdate; }, 5000 * TELVANTA_TEST_TIME_SCALE));
    const auto all = Globals::Groups->Contacts(0);
    ASSERT_EQ(all->ContactCount(), 41);
    // "Aardvark" sorts before every "Name...", so the first place shows both that the card came in
    // and that the list was sorted again.
    EXPECT_EQ(all->Name(0, false), "Aardvark A");
    EXPECT_EQ(AddressBook::Current().People().size(), 41);
    EXPECT_EQ(calls, QStringList({"UpdateAllViews", "RefreshABmenu"})) << "refreshed once it is in place";
    EXPECT_EQ(before->Contacts(0)->ContactCount(), 40) << "a reader's snapshot stays as it was";
}

// Five hundred changes in a row, with readers asking as they come: every snapshot put in
// place is whole (sorted, each card in one of its two groups) and the last one is the book as
// it ends.
TEST_F(AddressBookRefresh, ABurstOfChangesEndsWithTheFinalStateAndNoSnapshotIsHalf)
{
    // Each card has exactly one category, so the snapshot has three groups: everyone, Even and
    // Odd.
    const auto cardOf = [](int n, const QByteArray& name) {
        return Card("u" + QByteArray::number(n), name + ";N",
                    "TEL:" + QByteArray::number(n) + "\nCATEGORIES:" + (n % 2 ? "Odd" : "Even") + "\n");
    };
    // Four padded digits make text order follow card numbers: card 37 at edit 1 is "Name0037x1",
    // ahead of "Name0100x0".
    const auto nameOf = [](int n, int edit) { return QStringLiteral("Name%1x%2").arg(n, 4, 10, QChar(u'0')).arg(edit); };
    std::map<int, QString> names; // the book as the test wrote it, by card
    const auto write = [&](int n, int edit) {
        names[n] = nameOf(n, edit);
        book.Write(QStringLiteral("c%1.vcf").arg(n), cardOf(n, names[n].toUtf8()));
    };
    for (int n = 0; n < 100; ++n)
        write(n, 0);
    windowOpen = true;
    Globals::RegisterABNotificationReceiver();
    Globals::UpdateAddressBook();

    // Only compared with the current snapshot, never read through.
    const PhoneBookSortedGroupArray* lastSeen = nullptr;
    int snapshots = 0;
    // An ASSERT in here leaves only the lambda, so callers that must stop the test wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    const auto checkWhole = [&] {
        const auto groups = Globals::Groups;
        if (groups.get() == lastSeen)
            return;
        lastSeen = groups.get();
        ++snapshots;
        ASSERT_EQ(groups->GroupCount(), 3);
        const auto all = groups->Contacts(0);
        // Strictly ascending, which also rules out a card listed twice, since the names differ by
        // card number.
        for (qint32 i = 1; i < all->ContactCount(); ++i)
            ASSERT_LT(all->Name(i - 1, false), all->Name(i, false)) << "sorted";
        ASSERT_EQ(groups->Contacts(1)->ContactCount() + groups->Contacts(2)->ContactCount(), all->ContactCount());
    };
    for (int i = 0; i < 500; ++i) {
        // Grows by one every three changes: 100 for i = 0 to 2, 101 for i = 3 to 5, and 266 at i =
        // 499.
        const int n = 100 + i / 3;
        switch (i % 3) {
        case 0: write(n, 0); break;                               // a card added
        // The number can fall on a card already removed, and write then brings it back: at i = 40
        // it is 1480 % 113 = 11, gone since i = 35. The map follows, so the expected list stays
        // right.
        case 1: write((i * 37) % n, i); break;                    // a card renamed
        default:                                                  // a card removed
            // The lowest number left. The map cannot be empty, as each removal comes after an
            // addition in the same round of three.
            const int gone = names.begin()->first;
            names.erase(gone);
            QFile::remove(book.dir.filePath(QStringLiteral("c%1.vcf").arg(gone)));
        }
        if (i % 20 == 0) {
            // Lets notifications and finished snapshots arrive in the middle of the burst.
            QCoreApplication::processEvents();
            if (Globals::NeedUpdate)
                Globals::UpdateAddressBook();
            ASSERT_NO_FATAL_FAILURE(checkWhole());
        }
    }
    QStringList expected;
    for (const auto& [n, name] : names)
        expected.append(name + QStringLiteral(" N"));
    expected.sort();
    const auto shown = [] {
        QStringList shown;
        const auto all = Globals::Groups->Contacts(0);
        for (qint32 i = 0; i < all->ContactCount(); ++i)
            shown.append(all->Name(i, false));
        return shown;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Run at each poll, so snapshots that replace one another during the wait are checked
            // too.
            checkWhole();
            // All three are needed: a snapshot can be current while a timer still waits, and
            // notifications of the last files may not have come yet, which only the comparison of
            // names shows.
            return !Globals::NeedUpdate && !Globals::RefTimer->isActive() && shown() == expected;
        },
        20000 * TELVANTA_TEST_TIME_SCALE))
        << shown().size() << " shown, " << expected.size() << " in the book";
    ASSERT_NO_FATAL_FAILURE(checkWhole());
    // The first snapshot was counted at i = 0, so a higher count means that at least one other
    // took its place.
    EXPECT_GT(snapshots, 1);
}
