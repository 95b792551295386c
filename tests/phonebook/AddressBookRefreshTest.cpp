#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "shell/SubsystemServices.h"
#include "support/QtPrinters.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records what the refresh asks of the Phone Book window and the status menu; the menu
// reads the snapshot the way the status menu does, rebuilding it only when stale.
class AddressBookRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = SubsystemServices::Current();
        SubsystemServices& services = SubsystemServices::Current();
        services.isMainWDOpen = [this] { return windowOpen; };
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
        Globals::NeedUpdate = true;
        Globals::Groups.reset();
        Globals::RefTimer.reset();
    }

    void TearDown() override
    {
        Globals::RefTimer.reset();
        Globals::NotifReceiver.reset();
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
        SubsystemServices::Current() = saved;
    }

    SubsystemServices saved;
    AddressBookFolder book;
    bool windowOpen = false;
    bool menuShown = true;
    QStringList calls;
};

} // namespace

TEST_F(AddressBookRefresh, AFileChangeMarksStaleAndTheRebuildReplacesTheSnapshot)
{
    book.Write("a.vcf", Card("1", "Old;O"));
    Globals::UpdateAddressBook();
    EXPECT_FALSE(Globals::NeedUpdate);
    const auto held = Globals::Groups->Contacts(0);
    ASSERT_EQ(held->ContactCount(), 1);

    Globals::RegisterABNotificationReceiver();
    QSignalSpy spy(&AddressBook::Current(), &AddressBook::Notification);
    book.Write("a.vcf", Card("1", "New;N") + Card("2", "Two;T"));
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_TRUE(Globals::NeedUpdate);
    EXPECT_EQ(Globals::Groups->Contacts(0), held) << "a change only marks the snapshot stale";
    ASSERT_NE(Globals::RefTimer, nullptr);
    EXPECT_TRUE(Globals::RefTimer->isActive());

    Globals::UpdateAddressBook();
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
    QPointer<RefreshTimer> first = Globals::RefTimer.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interval(), 1000);
    EXPECT_TRUE(first->isSingleShot());
    EXPECT_TRUE(first->isActive());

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
    EXPECT_EQ(Globals::Groups, rebuilt);
}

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.contains("RefreshABmenu"); }, 5000));
    const auto all = Globals::Groups->Contacts(0);
    ASSERT_EQ(all->ContactCount(), 3);
    EXPECT_EQ(all->Name(0, false), "Alpha A");
    EXPECT_EQ(all->Name(1, false), "Bravo B");
    EXPECT_EQ(all->Name(2, false), "Own O");
}
