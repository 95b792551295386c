#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"
#include "dialing/RecentCalls.h"
#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/DialButton.h"
#include "phonebook/PhoneBookList.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "support/ModemCall.h"
#include "support/PhoneBookWindowPlace.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingAroundCallActions.h"
#include "support/ShortAnswerTimeout.h"
#include "toolkit/PhoneEditField.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000 * TELVANTA_TEST_TIME_SCALE;

QByteArray FriendsCard(const QByteArray& uid, const QByteArray& name, const QByteArray& number)
{
    return Card(uid, name, "TEL;TYPE=CELL:" + number + "\nCATEGORIES:Friends\n");
}

// The Phone Book window over a folder of cards that a sync (vdirsyncer, an address-book
// client) rewrites while the user works in the window, and a modem on the current location's
// port whose far end rings on until the call is hung up.
class PhoneBookWindowRefresh : public ModemCall {
protected:
    void SetUp() override
    {
        ModemCall::SetUp();
        book.Write("anna.vcf", FriendsCard("anna", "Smith;Anna", "+49 30 1111"));
        book.Write("bob.vcf", FriendsCard("bob", "Jones;Bob", "+49 30 2222"));
        Globals::NeedUpdate = true;
        Globals::Groups.reset();
        Globals::RecentNumbers.clear();
        StorePhoneBookWindowPlace();
        AppGlobals::calledByQuit = false;
        PhoneBookPlainWD::InstallServices();
        SubsystemServices& services = SubsystemServices::Current();
        services.UpdateAllPhoneBookViews = [this, update = services.UpdateAllPhoneBookViews] {
            update();
            ++refreshes;
        };
        Globals::RegisterABNotificationReceiver();
        modem.Answer("AT&F", {"OK\r\n"});
        modem.Answer("ATD", {});
    }

    void TearDown() override
    {
        delete PhoneBookPlainWD::Instance();
        Globals::RefTimer.reset();
        Globals::NotifReceiver.reset();
        Globals::MenuIconChanger.reset();
        Globals::sf.reset();
        Globals::stc.reset();
        SubsystemServices::Current() = savedServices;
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
        Globals::RecentNumbers.clear();
        ModemCall::TearDown();
    }

    static PhoneBookPlainWD* Open()
    {
        PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
        QCoreApplication::processEvents(); // the splitter opens once the window is shown
        return window;
    }

    static int RowOf(const PhoneBookPlainWD* window, const QString& number)
    {
        for (int i = 0; i < window->List->topLevelItemCount(); ++i) {
            if (window->List->topLevelItem(i)->text(2) == number)
                return i;
        }
        return -1;
    }

    // A sync rewrites Bob's card with a new number; returns once the refresh that follows
    // has run on the new snapshot, and, where the window lists contacts, shows the number.
    void RewriteACardAndWaitForTheRefresh(PhoneBookPlainWD* window)
    {
        const int before = refreshes;
        const QByteArray number = "+49 30 " + QByteArray::number(3000 + ++edition);
        book.Write("bob.vcf", FriendsCard("bob", "Jones;Bob", number));
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes > before && !Globals::NeedUpdate; }, kWaitMs))
            << "the list was not refreshed";
        if (window->GroupList->currentRow() >= 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(window, number) >= 0; }, kWaitMs))
                << "the rows are brought up to date";
        }
    }

    static void ClickGroupRow(QListWidget* groups, int row)
    {
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->item(row)).center());
    }

    static bool WaitForState(CallSession::State state)
    {
        return QTest::qWaitFor([state] { return CallSession::Current().CurrentState() == state; }, kWaitMs);
    }

    // The Dial button as a screen reader finds it: its name and whether it can be pressed.
    static QString ButtonName(DialButton* button)
    {
        return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    }
    static bool ButtonPressable(DialButton* button)
    {
        return QAccessible::queryAccessibleInterface(button)->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction());
    }

    // The user ends the call with a click on the window's button: it hangs the modem up.
    void ClickHangUp(PhoneBookPlainWD* window)
    {
        QTest::mouseClick(window->DialBTN, Qt::LeftButton);
        EXPECT_EQ(CallSession::Current().CurrentState(), CallSession::State::Idle) << "the call goes on";
        EXPECT_EQ(ends, QList<std::optional<QString>>{QString("Connection closed.")});
        EXPECT_EQ(window->StatusTXT->text(), "Connection closed.");
        EXPECT_EQ(ButtonName(window->DialBTN), "Dial");
        EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().endsWith("\x1b"); }, kWaitMs))
            << "the modem was not told to hang up";
    }

    AddressBookFolder book;
    ScopedAroundCallActions around;
    ScopedRecordingAlerts alerts;
    SubsystemServices savedServices = SubsystemServices::Current();
    int refreshes = 0;
    int edition = 0;
};

} // namespace

// A sync rewrites another card while the user has typed a number: the refresh brings the
// rows up to date and selects the group again, and the digits stay as typed, caret and all.
TEST_F(PhoneBookWindowRefresh, DigitsTypedStayInTheFieldThroughARefresh)
{
    PhoneBookPlainWD* window = Open();
    const struct {
        const char* what;
        int group;
    } cases[] = {{"All", 1}, {"a group", 2}, {"Recent Calls", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickGroupRow(window->GroupList, c.group);
        ASSERT_EQ(window->GroupList->currentRow(), c.group);
        window->DialField->setFocus();
        QTest::keyClicks(window->DialField, "0123-4567");
        QTest::keyClick(window->DialField, Qt::Key_Left);
        ASSERT_EQ(window->DialField->text(), "0123-4567");

        ASSERT_NO_FATAL_FAILURE(RewriteACardAndWaitForTheRefresh(window));
        EXPECT_EQ(window->GroupList->currentRow(), c.group) << "the group is selected again";
        EXPECT_EQ(Preferences::currentGroup, c.group);
        EXPECT_EQ(window->DialField->text(), "0123-4567") << "the refresh wiped what the user typed";
        EXPECT_EQ(window->DialField->cursorPosition(), 8);
        EXPECT_TRUE(window->DialBTN->isEnabled()) << "what the field holds can be dialled";
        window->DialField->clear();
    }
}

// Choosing a group is the user's start of another number: a click and a key on the group
// list each empty the dial field, whatever it held, and show the group chosen.
TEST_F(PhoneBookWindowRefresh, TheUsersOwnChoiceOfAGroupEmptiesTheField)
{
    PhoneBookPlainWD* window = Open();
    const struct {
        const char* what;
        std::function<void(QListWidget*)> choose;
        int chosen;
    } cases[] = {
        {"a click on a group", [](QListWidget* groups) { ClickGroupRow(groups, 2); }, 2},
        {"the up key",
         [](QListWidget* groups) {
             groups->setFocus();
             QTest::keyClick(groups, Qt::Key_Up);
         },
         1},
        {"a click on Recent Calls", [](QListWidget* groups) { ClickGroupRow(groups, 0); }, 0},
        {"the down key",
         [](QListWidget* groups) {
             groups->setFocus();
             QTest::keyClick(groups, Qt::Key_Down);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->DialField->setFocus();
        QTest::keyClicks(window->DialField, "0123-4567");
        ASSERT_EQ(window->DialField->text(), "0123-4567");
        c.choose(window->GroupList);
        EXPECT_EQ(window->GroupList->currentRow(), c.chosen);
        EXPECT_EQ(Preferences::currentGroup, c.chosen);
        EXPECT_EQ(window->DialField->text(), "");
        EXPECT_FALSE(window->DialBTN->isEnabled()) << "an empty field has nothing to dial";
        EXPECT_EQ(window->RecentCallsViewShown(), c.chosen == 0);
    }
}

// The user dials the digits typed from the window: while the modem call runs, its button
// stays an enabled "Hang up" through the user's own choice of a group (which empties the
// field) and through a refresh the user did not ask for, and a click on it ends the call.
TEST_F(PhoneBookWindowRefresh, AModemCallsHangUpStaysEnabledThroughARefreshAndEndsTheCall)
{
    const struct {
        const char* what;
        bool chooseAGroup; // during the call, the user picks another group
        QString field;     // what the field holds after the refresh
    } cases[] = {
        {"the digits dialled still in the field", false, "0301234"},
        {"the field emptied by the choice of a group", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        modem.ClearReceived();
        PhoneBookPlainWD* window = Open();
        window->DialField->setFocus();
        QTest::keyClicks(window->DialField, "0301234");
        QTest::mouseClick(window->DialBTN, Qt::LeftButton);
        ASSERT_TRUE(WaitForState(CallSession::State::Dialling)) << "the number did not go out";
        ASSERT_TRUE(CallSession::Current().ModemCallRuns());
        EXPECT_EQ(ButtonName(window->DialBTN), "Hang up");
        if (c.chooseAGroup) {
            ClickGroupRow(window->GroupList, 2);
            ASSERT_EQ(window->DialField->text(), "");
            EXPECT_TRUE(window->DialBTN->isEnabled()) << "an empty field took the running call's Hang up away";
        }

        ASSERT_NO_FATAL_FAILURE(RewriteACardAndWaitForTheRefresh(window));
        EXPECT_EQ(window->DialField->text(), c.field);
        EXPECT_EQ(ButtonName(window->DialBTN), "Hang up");
        EXPECT_TRUE(window->DialBTN->isEnabled()) << "the refresh took the running call's Hang up away";
        EXPECT_TRUE(ButtonPressable(window->DialBTN));
        ClickHangUp(window);
        delete window;
    }
}

// A window opened while a modem call runs, already during its set-up, when the program was
// asked to dial from elsewhere (the status menu, a link): its button is an enabled "Hang up"
// at once, stays so through a refresh, and a click on it ends the call.
TEST_F(PhoneBookWindowRefresh, AWindowOpenedDuringACallOffersAnEnabledHangUp)
{
    // The modem takes its set-up slowly, well within the time it is given to answer.
    const ShortAnswerTimeout patient(60000 * TELVANTA_TEST_TIME_SCALE);
    const struct {
        const char* what;
        QList<QByteArray> setUpAnswer;
        CallSession::State state;
    } cases[] = {
        {"the modem being set up", {}, CallSession::State::Initialising},
        {"the number gone out", {"OK\r\n"}, CallSession::State::Dialling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        modem.ClearReceived();
        modem.Answer("AT&F", c.setUpAnswer);
        ASSERT_TRUE(Globals::DialNumber("Anna Smith (mobile)", "0301234"));
        ASSERT_TRUE(WaitForState(c.state));
        ASSERT_TRUE(CallSession::Current().ModemCallRuns());

        PhoneBookPlainWD* window = Open();
        EXPECT_EQ(ButtonName(window->DialBTN), "Hang up");
        EXPECT_TRUE(window->DialBTN->isEnabled()) << "the window cannot end the call it shows";
        EXPECT_TRUE(ButtonPressable(window->DialBTN));

        ASSERT_NO_FATAL_FAILURE(RewriteACardAndWaitForTheRefresh(window));
        EXPECT_EQ(CallSession::Current().CurrentState(), c.state);
        EXPECT_EQ(ButtonName(window->DialBTN), "Hang up");
        EXPECT_TRUE(window->DialBTN->isEnabled());
        ClickHangUp(window);
        delete window;
    }
}
