#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"
#include "dialing/LogModule.h"
#include "dialing/RecentCalls.h"
#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/DialButton.h"
#include "phonebook/PhoneBookList.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "settings/DialRules.h"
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
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <optional>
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

    // A sync changes the book (change); returns once the refresh that follows has run on the
    // new snapshot.
    void SyncAndWaitForTheRefresh(const std::function<void()>& change)
    {
        const int before = refreshes;
        change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes > before && !Globals::NeedUpdate; }, kWaitMs))
            << "the list was not refreshed";
    }

    // A sync rewrites Bob's card with a new number; returns once the refresh that follows
    // has run on the new snapshot, and, where the window lists contacts, shows the number.
    void RewriteACardAndWaitForTheRefresh(PhoneBookPlainWD* window)
    {
        const QByteArray number = "+49 30 " + QByteArray::number(3000 + ++edition);
        ASSERT_NO_FATAL_FAILURE(
            SyncAndWaitForTheRefresh([&] { book.Write("bob.vcf", FriendsCard("bob", "Jones;Bob", number)); }));
        if (window->GroupList->currentRow() >= 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(window, number) >= 0; }, kWaitMs))
                << "the rows are brought up to date";
        }
    }

    // The row of the group list that shows name ("Recent Calls", "All" or a group).
    static int GroupRow(const PhoneBookPlainWD* window, const QString& name)
    {
        const QList<QListWidgetItem*> found = window->GroupList->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? -1 : window->GroupList->row(found.first());
    }

    static QString ShownGroup(const PhoneBookPlainWD* window)
    {
        const QListWidgetItem* item = window->GroupList->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }

    // The user picks the row of number with a click.
    static void ClickRowOf(PhoneBookPlainWD* window, const QString& number)
    {
        const int row = RowOf(window, number);
        ASSERT_GE(row, 0) << "no row shows " << number.toStdString();
        const QModelIndex index = window->List->model()->index(row, 0);
        window->List->scrollTo(index);
        QTest::mouseClick(window->List->viewport(), Qt::LeftButton, {}, window->List->visualRect(index).center());
        ASSERT_EQ(window->List->ListIndex(), row);
    }

    // The ways the user asks for the call in the window.
    enum class Press { DialButton, ReturnInTheField, ReturnInTheList };
    static void Ask(PhoneBookPlainWD* window, Press press)
    {
        switch (press) {
        case Press::DialButton: QTest::mouseClick(window->DialBTN, Qt::LeftButton); break;
        case Press::ReturnInTheField: QTest::keyClick(window->DialField, Qt::Key_Return); break;
        case Press::ReturnInTheList: QTest::keyClick(window->List, Qt::Key_Return); break;
        }
    }

    static QString DialStringOf(const QString& number) { return Globals::DialStringOf(number.toUpper()); }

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

// A sync adds a card while the user has picked Anna's row: the refresh keeps her row picked
// wherever it now stands, in the group shown, and the press dials the call and records it as her
// card's (its kind, label and ID in Recent Calls, her name in the log), as it would have before
// the refresh; a row of Recent Calls stays picked and is not recorded again. A number the user
// edited after the pick stays as typed, and is dialled as typed.
TEST_F(PhoneBookWindowRefresh, ARowPickedStaysPickedThroughARefreshAndIsDialledAsTheCards)
{
    location().LogCalls = true;
    const RecentCallEntry annas{1, "Anna Smith", "mobile", "+49 30 1111", "anna"};
    const struct {
        const char* what;
        QString group;
        QString file;
        QByteArray added; // the card the sync adds, which sorts before hers
        bool backspace;   // the user deletes the number's last digit after the pick
        Press press;
    } cases[] = {
        {"All, a card added before hers", "All", "aaron.vcf", Card("aaberg", "Aaberg;Aaron", "TEL;TYPE=CELL:+49 30 5001\n"),
         false, Press::DialButton},
        {"a group, a group added before it", "Friends", "aino.vcf",
         Card("aalto", "Aalto;Aino", "TEL;TYPE=CELL:+49 30 5002\nCATEGORIES:Aardvarks\n"), false,
         Press::ReturnInTheField},
        {"Recent Calls, a card added", "Recent Calls", "ada.vcf", Card("abel", "Abel;Ada", "TEL;TYPE=CELL:+49 30 5003\n"),
         false, Press::ReturnInTheList},
        {"All, the number edited after the pick", "All", "al.vcf", Card("abbot", "Abbot;Al", "TEL;TYPE=CELL:+49 30 5004\n"),
         true, Press::ReturnInTheField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        modem.ClearReceived();
        ASSERT_TRUE(LogModule::LogClear());
        Globals::RecentNumbers = c.group == "Recent Calls" ? QList<RecentCallEntry>{annas} : QList<RecentCallEntry>{};
        PhoneBookPlainWD* window = Open();
        ClickGroupRow(window->GroupList, GroupRow(window, c.group));
        ASSERT_EQ(ShownGroup(window), c.group);
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(window, annas.number));
        QString field = DialStringOf(annas.number);
        ASSERT_EQ(window->DialField->text(), field);
        if (c.backspace) {
            QTest::keyClick(window->DialField, Qt::Key_End);
            QTest::keyClick(window->DialField, Qt::Key_Backspace);
            field.chop(1);
            ASSERT_EQ(window->DialField->text(), field);
        }

        ASSERT_NO_FATAL_FAILURE(SyncAndWaitForTheRefresh([&] { book.Write(c.file, c.added); }));
        EXPECT_EQ(ShownGroup(window), c.group);
        EXPECT_EQ(window->DialField->text(), field);
        EXPECT_EQ(window->List->ListIndex(), c.backspace ? -1 : RowOf(window, annas.number))
            << "the row picked is not picked any more";

        Ask(window, c.press);
        ASSERT_TRUE(WaitForState(CallSession::State::Dialling)) << "nothing was dialled";
        const RecentCallEntry recorded = c.backspace ? RecentCallEntry{0, field, "main", field, ""} : annas;
        EXPECT_EQ(Globals::RecentNumbers, QList<RecentCallEntry>{recorded});
        const QString logged = "\tDial " + recorded.name + " (" + recorded.location + ")\t" + field;
        EXPECT_TRUE(QTest::qWaitFor([&] { return LogModule::LogGet().contains(logged); }, kWaitMs))
            << LogModule::LogGet().toStdString();
        ClickHangUp(window);
        delete window;
    }
}

// A sync changes the card of the row the user picked in a group: the number the field took from
// the row is known by what it is, the number shown under its label, never by its place among the
// card's numbers. The row showing it stays picked wherever numbers added or removed put it, and
// the number is dialled; a number removed or edited (the number now in its place was never
// shown), or its card gone, is told, and nothing is dialled; a card that left the group shown is
// still the card the number came from, and is dialled as hers.
TEST_F(PhoneBookWindowRefresh, ANumberTakenFromARowIsDialledOnlyAsItsCardHoldsItAfterARefresh)
{
    // Her numbers: mobile ones, told by their last digits, and a home one.
    enum Number { M1, M2, M3, M1Edited, H };
    const struct {
        const char* what;
        QList<Number> before;
        Number picked;
        std::optional<QList<Number>> after; // none: her card removed
        bool inTheGroup;                    // her card stays in the group shown
        bool dialled;                       // the number picked is dialled; else the change is told
    } cases[] = {
        {"her number edited", {M1}, M1, QList<Number>{M1Edited}, true, false},
        {"her mobile number removed", {M1}, M1, QList<Number>{H}, true, false},
        {"her card removed", {M1}, M1, std::nullopt, true, false},
        {"her card out of the group shown", {M1}, M1, QList<Number>{M1}, false, true},
        {"the number picked removed, another of its label after it", {M1, M2}, M1, QList<Number>{M2}, true, false},
        {"a number of its label before the one picked removed", {M1, M2}, M2, QList<Number>{M2}, true, true},
        {"a number of its label after the one picked removed", {M1, M2}, M1, QList<Number>{M1}, true, true},
        {"a number of its label inserted before the one picked", {M1, M2}, M1, QList<Number>{M3, M1, M2}, true, true},
        {"a number of another label inserted before the one picked", {M1, M2}, M1, QList<Number>{H, M1, M2}, true,
         true},
        {"the number picked edited at its place", {M1, M2}, M1, QList<Number>{M1Edited, M2}, true, false},
    };
    int card = 0;
    for (const auto& c : cases) {
        for (const Press press : {Press::DialButton, Press::ReturnInTheField}) {
            SCOPED_TRACE(std::string(c.what) + (press == Press::DialButton ? ", the Dial button" : ", Return"));
            ++card;
            ends.clear();
            modem.ClearReceived();
            alerts->requests.clear();
            Globals::RecentNumbers.clear();
            const QByteArray uid = "jane" + QByteArray::number(card);
            const QString file = QString::fromLatin1(uid) + ".vcf";
            const auto number = [&](Number n) -> QByteArray {
                static const char* const endings[] = {"1", "2", "3", "9", "5"};
                return "+99 123 555 " + QByteArray::number(card) + endings[n];
            };
            const auto jane = [&](const QList<Number>& numbers, bool inTheGroup) {
                QByteArray lines;
                for (const Number n : numbers)
                    lines += (n == H ? "TEL;TYPE=HOME:" : "TEL;TYPE=CELL:") + number(n) + "\n";
                return Card(uid, "Doe;Jane", lines + (inTheGroup ? "CATEGORIES:Friends\n" : ""));
            };
            const QString picked = number(c.picked);
            PhoneBookPlainWD* window = Open();
            ClickGroupRow(window->GroupList, GroupRow(window, "Friends"));
            ASSERT_NO_FATAL_FAILURE(SyncAndWaitForTheRefresh([&] { book.Write(file, jane(c.before, true)); }));
            ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(window, picked) >= 0; }, kWaitMs));
            ASSERT_NO_FATAL_FAILURE(ClickRowOf(window, picked));

            ASSERT_NO_FATAL_FAILURE(SyncAndWaitForTheRefresh([&] {
                if (c.after)
                    book.Write(file, jane(*c.after, c.inTheGroup));
                else
                    QFile::remove(book.dir.filePath(file));
            }));
            EXPECT_EQ(ShownGroup(window), "Friends");
            EXPECT_EQ(window->DialField->text(), DialStringOf(picked));
            const bool listed = c.after && c.inTheGroup && c.after->contains(c.picked);
            EXPECT_EQ(window->List->ListIndex(), listed ? RowOf(window, picked) : -1);
            if (listed)
                EXPECT_GE(window->List->ListIndex(), 0) << "the row of the number picked is not picked again";

            Ask(window, press);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::RecentNumbers.isEmpty() || !alerts->requests.isEmpty(); },
                                        kWaitMs))
                << "the press was not answered";
            if (c.dialled) {
                ASSERT_TRUE(WaitForState(CallSession::State::Dialling)) << "nothing was dialled";
                EXPECT_EQ(Globals::RecentNumbers, (QList<RecentCallEntry>{{1, "Jane Doe", "mobile", picked, uid}}));
                EXPECT_TRUE(alerts->requests.isEmpty());
                EXPECT_TRUE(QTest::qWaitFor([&] { return modem.Received().contains(DialStringOf(picked).toLatin1()); }, kWaitMs));
                ClickHangUp(window);
            } else {
                ASSERT_EQ(alerts->requests.size(), 1);
                EXPECT_EQ(alerts->requests.first().error, "The number of Jane Doe (mobile) has changed.");
                EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
                EXPECT_EQ(CallSession::Current().CurrentState(), CallSession::State::Idle);
                EXPECT_FALSE(modem.Received().contains("ATD")) << "a number the user was not shown was dialled";
            }
            delete window;
        }
    }
}

// A sync puts a group before the one shown, or takes the group shown away: the refresh shows
// the group it showed, by what it is, wherever it now stands (where it is gone, All, where its
// cards are), and the digits typed stay.
TEST_F(PhoneBookWindowRefresh, TheGroupShownIsShownAgainWhereverItNowStands)
{
    const struct {
        const char* what;
        QString shown;
        std::function<void(const AddressBookFolder&)> change;
        QString shownAfter;
        int rowAfter;
    } cases[] = {
        {"a group added before the one shown", "Friends",
         [](const AddressBookFolder& book) {
             book.Write("aino.vcf", Card("aino", "Aalto;Aino", "TEL;TYPE=CELL:+49 30 5002\nCATEGORIES:Aardvarks\n"));
         },
         "Friends", 3},
        {"Recent Calls, a group added before the others", "Recent Calls",
         [](const AddressBookFolder& book) {
             book.Write("abel.vcf", Card("abel", "Abel;Ada", "TEL;TYPE=CELL:+49 30 5003\nCATEGORIES:Aa\n"));
         },
         "Recent Calls", 0},
        {"the group shown gone", "Friends",
         [](const AddressBookFolder& book) {
             book.Write("anna.vcf", Card("anna", "Smith;Anna", "TEL;TYPE=CELL:+49 30 1111\n"));
             book.Write("bob.vcf", Card("bob", "Jones;Bob", "TEL;TYPE=CELL:+49 30 2222\n"));
         },
         "All", 1},
    };
    PhoneBookPlainWD* window = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickGroupRow(window->GroupList, GroupRow(window, c.shown));
        ASSERT_EQ(ShownGroup(window), c.shown);
        const int rows = window->List->topLevelItemCount();
        QTest::keyClicks(window->DialField, "0123");

        ASSERT_NO_FATAL_FAILURE(SyncAndWaitForTheRefresh([&] { c.change(book); }));
        // The two cards written may come in two refreshes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return GroupRow(window, "Friends") == -1 || c.shownAfter != "All"; },
                                    kWaitMs));
        EXPECT_EQ(ShownGroup(window), c.shownAfter);
        EXPECT_EQ(window->GroupList->currentRow(), c.rowAfter);
        EXPECT_EQ(Preferences::currentGroup, c.rowAfter);
        if (c.shownAfter == c.shown)
            EXPECT_EQ(window->List->topLevelItemCount(), rows) << "the rows of another group are shown";
        EXPECT_EQ(window->DialField->text(), "0123");
    }
}
