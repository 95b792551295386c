/*
 * Drives the SMS window, its warning and its message field with keys, clicks, paste and input
 * method, while recorders take the place of the desktop, the alerts and the beep. A typed
 * character first has to be in the field's table, then the owner's key handler may drop it, and
 * the length limits apply as well. The window shows 160 minus the units used. Send passes a link
 * to the desktop and hides the window, which closes on success and returns on failure. The tests
 * on SMSmessageField alone need no window.
 */
#include "app/WindowOpeners.h"
#include "settings/Preferences.h"
#include "sms/SMSmessageField.h"
#include "sms/SMSsendWD.h"
#include "sms/SMSwarningWD.h"
#include "support/CountingSystemBeep.h"
#include "support/ModalDriver.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"
#include "support/ScreenReaderToggle.h"
#include "support/TextFits.h"
#include "toolkit/PhoneSMSLimitedEditField.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The SMS window with the warning switched off, a recorder for the desktop's link handler,
// the alerts and the beep, and no window left over afterwards.
class SMSWindowTest : public ::testing::Test {
protected:
    // Keeps the warning from coming up at each Open(). The flag is static and outlives the test,
    // so TearDown clears it again.
    void SetUp() override { Preferences::doNotShowAIMdialog = true; }

    void TearDown() override
    {
        // Held as QPointers in case deleting one window takes another of the list with it: that
        // entry turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> left;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<SMSsendWD*>(window) || qobject_cast<SMSwarningWD*>(window))
                left << window;
        }
        qDeleteAll(left);
        Preferences::doNotShowAIMdialog = false;
    }

    // Returns once the window is on screen, which the checks of focus and visibility need. A
    // window that neither closes itself nor is deleted by the test is collected by TearDown.
    SMSsendWD* Open(const QString& name = "Ann Smith (mobile)", const QString& number = "+12125550123")
    {
        auto* window = new SMSsendWD(name, number);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    static void Type(SMSsendWD* window, const QString& text)
    {
        QTest::keyClicks(window->SMSmessageEDT, text);
    }

    static void AtEnd(SMSmessageField* field)
    {
        // setPlainText leaves the caret at the start, so without this typed text would go in front
        // of the text already there.
        field->moveCursor(QTextCursor::End);
    }

    static bool Closed(const QPointer<SMSsendWD>& window)
    {
        // Delivers the waiting deferred deletes, so that a window closed by the last click or key
        // is seen as gone without a turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    // As members, the three recorders exist before SetUp and go after TearDown, so they are still
    // in place while leftover windows are deleted.
    ScopedCountingSystemBeep beep;
    ScopedRecordingDesktopServices desktop;
    ScopedRecordingAlerts alerts;
};

} // namespace

TEST_F(SMSWindowTest, OpensWithNameNumberAndAFullCount)
{
    SMSsendWD* window = Open("Ann <b>Smith</b> (mobile)", "(212) 555-0123");
    EXPECT_EQ(window->windowTitle(), "Send SMS");
    EXPECT_EQ(window->nameTXT->text(), "Ann <b>Smith</b> (mobile)");
    // The tags in the name have to show as they are; a label that guesses its format would turn
    // them into bold text.
    EXPECT_EQ(window->nameTXT->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->phoneEDT->text(), "(212) 555-0123");
    EXPECT_EQ(window->charcountTXT->text(), "160");
    EXPECT_EQ(window->SMSmessageEDT->toPlainText(), "");
    EXPECT_EQ(window->focusWidget(), window->SMSmessageEDT);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(SMSWindowTest, CountShowsWhatIsLeftOf160GSMUnits)
{
    SMSsendWD* window = Open();
    // The extension characters take two units: 159 letters and "[" make 161, so the count is -1.
    // "a😀[€" takes 1 + 1 + 2 + 2 = 6 and leaves 154.
    const struct {
        QString message;
        const char* count;
    } cases[] = {
        {"", "160"},
        {"e", "159"},
        {QString::fromUtf8("€"), "158"},
        {"[", "158"},
        {"|", "158"},
        {QString(160, u'a'), "0"},
        {QString(159, u'a') + "[", "-1"},
        {QString::fromUtf8("😀"), "159"},
        {QString::fromUtf8("a😀[€"), "154"},
        {QString(159, u'a') + QString::fromUtf8("😀"), "0"},
        {QString::fromUtf8("😀").repeated(161), "-1"},
    };
    for (const auto& c : cases) {
        // Text set this way is not held to the limits on typing, which is how the count can get
        // below 0 here.
        window->SMSmessageEDT->setPlainText(c.message);
        EXPECT_EQ(window->charcountTXT->text(), c.count) << c.message.toStdString();
        // GetMessageLen gives the units used, the other side of the count: a count of -1 means
        // 161.
        EXPECT_EQ(window->GetMessageLen(), 160 - QByteArray(c.count).toInt());
    }
    window->SMSmessageEDT->setPlainText("[");
    // "[" and the two letters take 4 units, hence 156.
    Type(window, "Hi");
    EXPECT_EQ(window->charcountTXT->text(), "156") << "typing counts too";
    EXPECT_TRUE(window->SendBTN->isEnabled());
}

TEST_F(SMSWindowTest, AtCountZeroCharacterKeysBeepWhileEditingKeysWork)
{
    SMSsendWD* window = Open();
    SMSmessageField* field = window->SMSmessageEDT;
    // 80 characters of two units each: the count is 0 well below the area's limit.
    field->setPlainText(QString(80, u'['));
    AtEnd(field);
    ASSERT_EQ(window->charcountTXT->text(), "0");

    // Delete is refused like a letter, as its key carries character 127 as text. At the end of the
    // text it would change nothing anyway, so the beep is what shows the refusal.
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_Space, Qt::Key_Delete}) {
        const int beeps = beep.Count();
        QTest::keyClick(field, key);
        EXPECT_EQ(beep.Count(), beeps + 1) << key;
        EXPECT_EQ(field->toPlainText(), QString(80, u'['));
    }
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(field->textCursor().position(), 79) << "the caret still moves";
    AtEnd(field);
    // Takes away one "[" and so gives back two units.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(window->charcountTXT->text(), "2");

    // The three refused keys make up the whole count: moving the caret and Backspace stayed
    // silent.
    EXPECT_EQ(beep.Count(), 3);
}

TEST_F(SMSWindowTest, BelowZeroTypingGoesOnUpTo160Characters)
{
    SMSsendWD* window = Open();
    SMSmessageField* field = window->SMSmessageEDT;
    // 79 * 2 + 1 = 159 units leave a count of 1. The "[" typed next costs two, so the count steps
    // from 1 to -1 without ever being 0.
    field->setPlainText(QString(79, u'[') + "a");
    AtEnd(field);
    ASSERT_EQ(window->charcountTXT->text(), "1");
    Type(window, "[");
    EXPECT_EQ(window->charcountTXT->text(), "-1") << "only exactly 0 refuses";
    Type(window, "x");
    EXPECT_EQ(window->charcountTXT->text(), "-2") << "below 0 refuses nothing";
    EXPECT_EQ(beep.Count(), 0);
    // The field holds 79 + 1 + 1 + 1 = 82 characters by now, so 78 more fill it to exactly 160.
    Type(window, QString(78, u'b'));
    EXPECT_EQ(field->toPlainText().size(), 160);
    Type(window, "y");
    EXPECT_EQ(field->toPlainText().size(), 160) << "the area's own limit of 160 characters";
    EXPECT_EQ(beep.Count(), 1);
}

TEST_F(SMSWindowTest, TheLimitOf160CharactersCountsAnEmojiOnce)
{
    SMSsendWD* window = Open();
    SMSmessageField* field = window->SMSmessageEDT;
    const QString emoji = QString::fromUtf8("😀");
    // Keys reach the field one character at a time, while an input method hands over the whole
    // text in one event; both must stop at the same place.
    const struct {
        const char* way;
        std::function<void(const QString&)> type;
    } ways[] = {
        {"keys", [&](const QString& text) { Type(window, text); }},
        {"input method",
         [&](const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QCoreApplication::sendEvent(field, &commit);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // 80 characters, 159 units: the count is 1, so typing goes on below 0.
        field->setPlainText(QString(79, u'[') + emoji);
        AtEnd(field);
        ASSERT_EQ(window->charcountTXT->text(), "1");
        way.type("[" + QString(79, u'b'));
        // The emoji takes two QChars, so this text has a size() of 161; a limit on size() would
        // have lost the last "b". In units it is 158 + 1 + 2 + 79 = 240, which gives the count of
        // -80.
        const QString full = QString(79, u'[') + emoji + "[" + QString(79, u'b');
        EXPECT_EQ(field->toPlainText(), full) << "160 characters, the emoji among them";
        EXPECT_EQ(window->charcountTXT->text(), "-80");
        const int beeps = beep.Count();
        way.type("y");
        EXPECT_EQ(field->toPlainText(), full) << "the 161st character";
        EXPECT_EQ(beep.Count(), beeps + 1);
    }
}

TEST_F(SMSWindowTest, PastedTextIsCutToWhatIsLeftOfTheMessage)
{
    SMSsendWD* window = Open();
    SMSmessageField* field = window->SMSmessageEDT;
    // What fits is measured in units. After 158 letters two units are left: of "b€c" the "b" takes
    // one, "€" needs two, and the cut falls there, even though "c" alone would fit. A selection
    // about to be replaced gives its units back, so "xyz" goes in whole over 160 selected letters.
    // A pasted "ê" stays, although the same character is refused when typed, and "\r\n" becomes
    // one line break.
    const struct {
        QString before;
        QString pasted;
        bool selectAll;
        QString after;
        bool beeps;
    } cases[] = {
        {"", QString(200, u'a'), false, QString(160, u'a'), true},
        {QString(158, u'a'), QString::fromUtf8("b€c"), false, QString(158, u'a') + "b", true},
        {QString(159, u'a'), QString::fromUtf8("€"), false, QString(159, u'a'), true},
        {QString(160, u'a'), "xyz", true, "xyz", false},
        {"Hi", QString::fromUtf8(" ê\r\nok"), false, QString::fromUtf8("Hi ê\nok"), false},
        {QString(158, u'a'), QString::fromUtf8("😀😀😀"), false,
         QString(158, u'a') + QString::fromUtf8("😀😀"), true},
        {QString(150, u'a'), QString::fromUtf8("😀").repeated(10), false,
         QString(150, u'a') + QString::fromUtf8("😀").repeated(10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        field->setPlainText(c.before);
        if (c.selectAll)
            field->selectAll();
        else
            AtEnd(field);
        QApplication::clipboard()->setText(c.pasted);
        const int beeps = beep.Count();
        field->paste();
        EXPECT_EQ(field->toPlainText(), c.after);
        // The beep tells that something was cut; a paste that fits whole is silent.
        EXPECT_EQ(beep.Count() > beeps, c.beeps);
        // Unlike typing, a paste does not take the count below 0.
        EXPECT_GE(window->charcountTXT->text().toInt(), 0);
    }
}

TEST_F(SMSWindowTest, SendOpensTheAIMLinkAndCloses)
{
    const struct {
        QString number, message;
        QString url; // exactly as handed to the desktop
    } cases[] = {
        {"+12125550123", "Hi there & bye", "aim:goim?screenname=%2B12125550123&message=Hi+there+%26+bye"},
        {"(212) 555-0123", "1+1", "aim:goim?screenname=%28212%29%20555-0123&message=1%2B1"},
        {"", "Hi", "aim:goim?screenname=&message=Hi"},
        {"5", "a_b~c<d>", "aim:goim?screenname=5&message=a%5Fb%7Ec<d>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QPointer<SMSsendWD> window = Open("Ann", c.number);
        Type(window, c.message);
        QTest::mouseClick(window->SendBTN, Qt::LeftButton);
        ASSERT_EQ(desktop->opened.size(), 1);
        // Taking the link out empties the list again, so the size check holds for the next case as
        // well.
        EXPECT_EQ(desktop->opened.takeFirst(), c.url);
        // The click hides the window and does not delete it yet: number and message are still
        // needed if the opener fails.
        EXPECT_FALSE(window->isVisible()) << "out of sight while the opener works";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Closed(window); })) << "closed once it opened";
    }
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(SMSWindowTest, WhenTheOpenerFailsTheWindowComesBackWithNumberAndMessage)
{
    using End = RecordingDesktopServices::End;
    // The last row pairs a start that fails with End::Opened and still expects the alert, so the
    // failed start decides.
    const struct {
        const char* mode;
        bool starts;
        End end;
    } modes[] = {
        {"exit 3", true, End::Exit3},
        {"exit 4", true, End::Exit4},
        {"killed", true, End::Killed},
        {"missing", false, End::Opened},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        alerts->requests.clear();
        desktop->result = m.starts;
        desktop->end = m.end;
        QPointer<SMSsendWD> window = Open("Ann", "+15550123");
        // Changed after opening, so that the check below tells the edited number from the one the
        // window was opened with.
        window->phoneEDT->setText("+15550199");
        Type(window, "See you at 8");
        QTest::mouseClick(window->SendBTN, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }));
        EXPECT_EQ(alerts->requests[0].error, "Could not open the SMS message in a chat program.");
        ASSERT_FALSE(Closed(window));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->phoneEDT->text(), "+15550199");
        EXPECT_EQ(window->SMSmessageEDT->toPlainText(), "See you at 8");
        // "See you at 8" has 12 characters of one unit each, and 160 - 12 = 148.
        EXPECT_EQ(window->charcountTXT->text(), "148");
        // Asked after the window has come back, so that a second alert for the same failure would
        // show.
        EXPECT_EQ(alerts->requests.size(), 1);
        delete window;
    }
}

TEST_F(SMSWindowTest, WithoutALinkHandlerTheUserIsToldAndTheMessageStays)
{
    // The opening is refused at the call itself, so the alert is expected as soon as the click
    // returns, with no waiting.
    desktop->result = false;
    QPointer<SMSsendWD> window = Open();
    Type(window, "See you at 8");
    QTest::mouseClick(window->SendBTN, Qt::LeftButton);
    EXPECT_EQ(desktop->opened.size(), 1);
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Could not open the SMS message in a chat program.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains("\"aim:goim?screenname=%2B12125550123&"));
    ASSERT_FALSE(Closed(window));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->SMSmessageEDT->toPlainText(), "See you at 8");

    desktop->result = true;
    // The same window sends again without retyping: the failure must leave it fully usable, and
    // this time it closes.
    QTest::mouseClick(window->SendBTN, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Closed(window); }));
}

TEST_F(SMSWindowTest, CancelEscapeAndReturnSendNothing)
{
    QPointer<SMSsendWD> window = Open();
    Type(window, "Hi");
    // Return belongs to the message here and must not press Send or Cancel.
    QTest::keyClick(window->SMSmessageEDT, Qt::Key_Return);
    EXPECT_EQ(window->SMSmessageEDT->toPlainText(), "Hi\n") << "GSMCharSet lists 13: a line break";
    QTest::mouseClick(window->cancelBTN, Qt::LeftButton);
    EXPECT_TRUE(Closed(window));

    window = Open();
    Type(window, "Hi");
    QTest::keyClick(window->SMSmessageEDT, Qt::Key_Escape);
    EXPECT_TRUE(Closed(window));
    // Covers both windows, as the recorder is not cleared between them.
    EXPECT_TRUE(desktop->opened.isEmpty());
}

TEST_F(SMSWindowTest, NumberFieldTakesDigitsAndPlusOnly)
{
    SMSsendWD* window = Open("Ann", "");
    // The filter works on typed keys: spaces, brackets and the "a" are dropped. A number the
    // window is opened with keeps its punctuation, as "(212) 555-0123" does in the first test.
    QTest::keyClicks(window->phoneEDT, "+1 (555) 12a3");
    EXPECT_EQ(window->phoneEDT->text(), "+1555123");
}

TEST_F(SMSWindowTest, SendSMSRequestOpensAWindowOfItsOwn)
{
    // Has to come before the two calls: it ties Globals::SendSMS to this window class.
    SMSsendWD::InstallServices();
    Globals::SendSMS("Ann", "555");
    Globals::SendSMS("Bob", "666");
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* sms = qobject_cast<SMSsendWD*>(window))
            names << sms->nameTXT->text();
    }
    // topLevelWidgets() promises no order, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, QStringList({"Ann", "Bob"}));
}

TEST_F(SMSWindowTest, WarningShowsUntilItsBoxIsTickedAtOK)
{
    // Each step is a way to answer the warning, with the value the preference must have
    // afterwards. What counts is the state of the box when OK is pressed: ticked twice is not
    // ticked, and the flag stays false.
    const struct {
        std::function<void(SMSwarningWD*)> act;
        bool flagAfter;
    } steps[] = {
        {[](SMSwarningWD* w) { QTest::mouseClick(w->PushButton1, Qt::LeftButton); }, false},
        {[](SMSwarningWD* w) {
             w->dontShowAgainCHK->click();
             w->dontShowAgainCHK->click();
             QTest::keyClick(w, Qt::Key_Return);
         },
         false},
        // A screen reader ticks the box without a click; the tick counts all the same.
        {[](SMSwarningWD* w) {
             ToggleAsAScreenReaderDoes(w->dontShowAgainCHK);
             EXPECT_TRUE(w->dontShowAgainCHK->isChecked());
             QTest::mouseClick(w->PushButton1, Qt::LeftButton);
         },
         true},
        {[](SMSwarningWD* w) {
             ToggleAsAScreenReaderDoes(w->dontShowAgainCHK);
             ToggleAsAScreenReaderDoes(w->dontShowAgainCHK);
             QTest::keyClick(w, Qt::Key_Return);
         },
         false},
        {[](SMSwarningWD* w) {
             QTest::keyClick(w, Qt::Key_Escape);
             EXPECT_TRUE(w->isVisible()) << "Escape presses nothing";
             w->dontShowAgainCHK->click();
             QTest::mouseClick(w->PushButton1, Qt::LeftButton);
         },
         true},
    };
    // Each step starts from a warning that shows.
    for (const auto& step : steps) {
        Preferences::doNotShowAIMdialog = false;
        bool shown = false;
        {
            // Has to exist before Open(), because the warning comes up while the window opens and
            // the driver is what answers it.
            ModalDriver driver([&](QWidget* modal) {
                auto* warning = qobject_cast<SMSwarningWD*>(modal);
                ASSERT_NE(warning, nullptr);
                // A failed ASSERT leaves this lambda only. The flag tells the test outside that
                // the right window came up.
                shown = true;
                EXPECT_FALSE(warning->dontShowAgainCHK->isChecked()) << "a fresh warning each time";
                EXPECT_EQ(warning->windowTitle(), "SMS Warning");
                EXPECT_EQ(warning->size(), QSize(480, 164));
                EXPECT_EQ(warning->focusWidget(), warning->PushButton1) << "the keyboard starts on OK";
                step.act(warning);
                EXPECT_FALSE(warning->isVisible());
            });
            QPointer<SMSsendWD> window = Open();
            EXPECT_TRUE(driver.acted());
            delete window;
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(Preferences::doNotShowAIMdialog, step.flagAfter);
    }

    // Rests on the last step above, which leaves the preference set; a step added after it would
    // have to end with the box ticked too.
    ModalDriver driver([](QWidget*) {});
    QPointer<SMSsendWD> window = new SMSsendWD("Ann", "555");
    EXPECT_FALSE(driver.acted()) << "no warning once it was turned off";
    EXPECT_EQ(SMSwarningWD::Instance(), nullptr);
}

// At a larger font the window and the warning grow with it: every text shows whole, the
// count beside its caption and the warning to its last sentence.
TEST_F(SMSWindowTest, TextsShowWholeAtALargerFont)
{
    // Comes before Open(), so that the window is built and laid out with the larger font.
    TextFits::ScopedFontSize larger(15);
    SMSsendWD* window = Open();
    Type(window, "Hello");
    // Compared with an empty list rather than counted, so that a failure prints what the list
    // holds.
    EXPECT_EQ(TextFits::CutTexts(*window), std::vector<std::string>{});
    EXPECT_EQ(TextFits::OutsideControls(*window), std::vector<std::string>{});
    EXPECT_LT(window->StaticText5->geometry().right(), window->charcountTXT->x())
        << "the count stands clear of its caption";

    // Fetched directly, since the fixture keeps it from coming up with the window. show() does not
    // wait for an answer, so no driver is needed.
    SMSwarningWD* warning = SMSwarningWD::Get();
    warning->show();
    EXPECT_EQ(TextFits::CutTexts(*warning), std::vector<std::string>{});
    EXPECT_EQ(TextFits::OutsideControls(*warning), std::vector<std::string>{});
}

TEST_F(SMSWindowTest, AMessageLongerThanItsBoxShowsAScrollBar)
{
    SMSsendWD* window = Open();
    QScrollBar* bar = window->SMSmessageEDT->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible());
    window->SMSmessageEDT->setPlainText(QStringLiteral("A line of the message\n").repeated(12));
    // Lets the waiting layout work run first, so that the scroll bar is asked about after it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible()) << "the text goes on below the box";
}

TEST(SMSmessageField, KeysPassOnlyWhenTheTableListsThem)
{
    ScopedCountingSystemBeep beep;
    // The lengths are given because the tables contain zero bytes, at which a plain C string would
    // end. Letters match by case, so a table with "a" refuses "A". Backspace passes even with an
    // empty table, while Delete needs its character 127 listed.
    const struct {
        QByteArray table;
        Qt::Key key;
        QString typed;
        bool passes;
    } cases[] = {
        {QByteArray("\x00\x61", 2), Qt::Key_A, "a", true},
        {QByteArray("\x00\x61", 2), Qt::Key_A, "A", false},
        {QByteArray("\x00\x61", 2), Qt::Key_Return, "\r", false},
        {QByteArray("\x00\x0D", 2), Qt::Key_Return, "\r", true},
        {QByteArray("\x00\x61", 2), Qt::Key_Backspace, "\b", true},
        {QByteArray("\x00\x61", 2), Qt::Key_Delete, QString(QChar(127)), false},
        {QByteArray("\x00\x7F", 2), Qt::Key_Delete, QString(QChar(127)), true},
        {QByteArray(), Qt::Key_Space, " ", false},
        {QByteArray(), Qt::Key_Backspace, "\b", true},
        {QByteArray("\x00\xE9\x00", 3), Qt::Key_unknown, QString::fromUtf8("é"), true},
        {QByteArray("\x80\xE9", 2), Qt::Key_unknown, QString(QChar(0x80E9)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SMSmessageField field;
        // Set before Event_Open, which fills in a table when there is none. An empty table counts
        // as one and is left empty.
        field.tab = c.table;
        field.Event_Open();
        EXPECT_EQ(*field.tab, c.table) << "an existing table is kept";
        QStringList seen;
        field.SetKeyDownHandler([&](const QString& key) {
            seen << key;
            // False leaves the key to the field; true would drop it.
            return false;
        });
        const int beeps = beep.Count();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.typed);
        QCoreApplication::sendEvent(&field, &press);
        // A refused key beeps and never reaches the handler; one that passes reaches it once,
        // without a beep.
        EXPECT_EQ(seen.size(), c.passes ? 1 : 0);
        EXPECT_EQ(beep.Count(), beeps + (c.passes ? 0 : 1));
    }
}

TEST(SMSmessageField, ChordsThatTypeAreFilteredShortcutsAreNot)
{
    ScopedCountingSystemBeep beep;
    SMSmessageField field;
    field.Event_Open();
    field.setPlainText("ab");
    // The rows build on one another, as the field is not reset: the "€" typed in the second stays
    // in the text the later ones expect. Ctrl with Alt may be AltGr and types characters, so the
    // table applies to it. Ctrl+A also carries a character, number 1, but is a shortcut and must
    // get through without a beep.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        QString text;
        QString after;
        int beeps;
    } cases[] = {
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_E, QString::fromUtf8("ê"), "ab", 1},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_E, QString::fromUtf8("€"), QString::fromUtf8("ab€"), 0},
        {Qt::MetaModifier, Qt::Key_U, QString::fromUtf8("û"), QString::fromUtf8("ab€"), 1},
        {Qt::ControlModifier, Qt::Key_A, QString(QChar(1)), QString::fromUtf8("ab€"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        field.moveCursor(QTextCursor::End);
        const int beeps = beep.Count();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QCoreApplication::sendEvent(&field, &press);
        EXPECT_EQ(field.toPlainText(), c.after);
        EXPECT_EQ(beep.Count() - beeps, c.beeps);
    }
    // Looks at what the last row left behind: the silent Ctrl+A has to have worked, not just been
    // ignored.
    EXPECT_EQ(field.textCursor().selectedText(), QString::fromUtf8("ab€")) << "Ctrl+A selects all";
}

TEST(SMSmessageField, TableComesFromGSMCharSet)
{
    SMSmessageField field;
    // No table was set before, so this call has to supply it.
    field.Event_Open();
    ASSERT_TRUE(field.tab.has_value());
    EXPECT_EQ(field.tab->size(), 276);
    ScopedCountingSystemBeep beep;
    // Sent as single key events, so that one refused character costs one beep and leaves its
    // neighbours alone.
    for (const QChar c : QString::fromUtf8("Ça coûte 5€ [ok]")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&field, &press);
    }
    EXPECT_EQ(field.toPlainText(), QString::fromUtf8("Ça cote 5€ [ok]")) << "û is no GSM character";
    EXPECT_EQ(beep.Count(), 1);
}

TEST(SMSmessageField, CommittedInputMethodTextIsFilteredLikeTypedKeys)
{
    ScopedCountingSystemBeep beep;
    SMSmessageField field;
    field.Event_Open();
    QStringList seen;
    field.SetKeyDownHandler([&](const QString& key) {
        seen << key;
        // True for "x" makes the handler drop that one character and let the others in.
        return key == "x";
    });
    QInputMethodEvent compose;
    // One event with four characters, each judged by itself: "é" and "ü" go in, "ê" is stopped by
    // the table before the handler sees it, and "x" is dropped by the handler in silence.
    compose.setCommitString(QString::fromUtf8("éêxü"));
    QCoreApplication::sendEvent(&field, &compose);
    EXPECT_EQ(field.toPlainText(), QString::fromUtf8("éü"));
    EXPECT_EQ(seen, QStringList({QString::fromUtf8("é"), "x", QString::fromUtf8("ü")}));
    EXPECT_EQ(beep.Count(), 1) << "ê is refused with a beep; x was the owner's to drop";
}
