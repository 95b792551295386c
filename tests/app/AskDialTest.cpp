/*
 * Drives the dial confirmation through its real widgets and checks what it shows, how it closes
 * and what it dials. AskDial::Open creates the window on top of AppleEventFixture, the tests press
 * its buttons or keys, and the effects are read from the fixture's call log, tone outputs and
 * recorded alerts. A closed window is deleted later, not at once, so the tests call Gone to run
 * that deletion before they count on it. The dial string shown is fixed when the window opens,
 * while the press dials by the settings in force at that moment.
 */
#include "AppleEventFixture.h"

#include "platform/numbers/PhoneText.h"
#include "support/MenuBarFrame.h"
#include "support/VisualOrder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QCloseEvent>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

// "gone" is the port name that UseMissingModem sets, so the two have to change together.
const QString PortError = "The modem on gone is not connected.";

// Calls back when the watched window hides.
class HideWatch : public QObject {
public:
    explicit HideWatch(std::function<void()> onHide) : onHide(std::move(onHide)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            onHide();
        // False lets the event go on to the window, so watching does not alter how it hides.
        return false;
    }

private:
    std::function<void()> onHide;
};

// Every text of a window whole inside its control, and every control inside the window and
// clear of the others; a label's lines each within its width and all of them within its
// height.
void ExpectTextsWhole(const QWidget& content)
{
    // A direct child's geometry is in the coordinates of content, which is what makes it
    // comparable with content.rect() and with its siblings. Controls nested deeper would go
    // unchecked.
    const QList<QWidget*> controls = content.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(content.rect().contains(control->geometry()));
        for (const QWidget* other : controls) {
            if (other != control)
                EXPECT_FALSE(control->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
        const QFontMetrics metrics(control->font());
        // A label that holds a picture has no text to measure; it is still checked for position
        // and overlap above.
        if (const auto* label = qobject_cast<const QLabel*>(control); label && label->pixmap().isNull()) {
            const QStringList lines = label->text().split(u'\n');
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
            EXPECT_LE(int(lines.size()) * metrics.height() - metrics.leading(), label->height());
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            EXPECT_LE(metrics.horizontalAdvance(button->text()), button->width());
            EXPECT_LE(metrics.height(), button->height());
        }
    }
}

// The application's font at a size for the length of a test.
class ApplicationFont {
public:
    // A size of 0 keeps the font as it is. The font belongs to the whole application, so windows
    // have to be opened after this object is made to be laid out with the new size.
    explicit ApplicationFont(qreal points) : old(QApplication::font())
    {
        QFont font = old;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests measure with the old
    // font again.
    ~ApplicationFont() { QApplication::setFont(old); }

private:
    QFont old;
};

// A dial confirmation as a link with the action "ask" opens it, clicked as a user would.
class AskDial : public AppleEventFixture {
protected:
    // Nothing here calls show(): the constructor itself has to leave the window visible. The
    // window is not owned by the fixture and is released after it closes. A second Open only moves
    // the pointer, so close the earlier window first; TearDown closes those still visible.
    AskDialWD* Open(const QString& name, const QString& number, bool noDialRules = false)
    {
        window = new AskDialWD(name, number, noDialRules);
        return window;
    }

    // Controls are found by object name, so renaming one in the window makes this return null.
    QLabel* Label(const char* name) const { return window->findChild<QLabel*>(name); }
    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }

    // The window is gone once its deferred release has run.
    bool Gone()
    {
        // A click or key press sent by a test does not return to an event loop that would run the
        // deferred deletion, so it is delivered by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    // QPointer turns null when the window is destroyed, which is what Gone reads; a plain pointer
    // would dangle.
    QPointer<AskDialWD> window;
};

TEST_F(AskDial, ShowsTheRequestAsPlainTextInItsLayout)
{
    // The name holds tags and an ampersand, which have to appear as typed. The number goes through
    // the dial rules: +99 and 123 are the own country and area and drop out, 5550100 is left, and
    // "9," goes in front.
    Open("<b>Ann</b> & Co", OwnNumber);

    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Dial Confirmation");
    ExpectMenuBarAboveContent(*window, QSize(480, 165));
    const auto* content = window->findChild<QWidget*>("Content");
    ASSERT_NE(content, nullptr);
    // This search takes in every level, so a control placed inside another one fails here.
    // ExpectTextsWhole looks at direct children only and relies on this flat layout.
    for (const QWidget* control : content->findChildren<QWidget*>())
        EXPECT_EQ(control->parentWidget(), content) << control->objectName().toStdString();
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_TRUE(window->isModal());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);

    struct Case {
        const char* control;
        QRect geometry;
        QString text;
        Qt::Alignment horizontal;
    };
    const QList<Case> cases = {
        {"StaticText1", {96, 14, 364, 20}, "Do you want to dial the following phone number?",
         Qt::AlignLeft},
        {"StaticText2", {96, 46, 97, 18}, "Contact name:", Qt::AlignRight},
        {"StaticText3", {96, 68, 97, 18}, "Phone number:", Qt::AlignRight},
        {"StaticText4", {54, 90, 139, 18}, "Number to dial:", Qt::AlignRight},
        {"contactTXT", {205, 46, 255, 18}, "<b>Ann</b> & Co", Qt::AlignLeft},
        {"phoneTXT", {205, 68, 255, 18}, OwnNumber, Qt::AlignLeft},
        {"numberTXT", {205, 90, 255, 18}, OwnDialString, Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QLabel* label = Label(c.control);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), c.geometry);
        // A number is shown within marks that keep it left to right.
        EXPECT_EQ(PhoneText::WithoutDirectionMarks(label->text()), c.text);
        // With QLabel's default format, Qt::AutoText, a name such as "<b>Ann</b>" would be taken
        // for rich text and its tags would vanish from view.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
    }
    EXPECT_TRUE(Label("StaticText1")->font().bold());
    EXPECT_LT(Label("contactTXT")->font().pointSizeF(), Label("StaticText1")->font().pointSizeF());
    EXPECT_EQ(Label("Canvas1")->geometry(), QRect(20, 14, 64, 64));
    EXPECT_EQ(Button("dialBTN")->geometry(), QRect(380, 120, 80, 20));
    EXPECT_EQ(Button("dialBTN")->text(), "Dial");
    EXPECT_TRUE(Button("dialBTN")->isDefault());
    EXPECT_EQ(Button("cancelBTN")->geometry(), QRect(288, 120, 80, 20));
    EXPECT_EQ(Button("cancelBTN")->text(), "Cancel");
    EXPECT_TRUE(Dialled().isEmpty()) << "nothing is dialled before the user says so";
}

TEST_F(AskDial, DialAndReturnCloseTheWindowAndDial)
{
    struct Case {
        const char* what;
        bool noDialRules;
        std::function<void(AskDialWD*)> press;
        QString dialled;
    };
    // With dial rules the number becomes 9,5550100. Without them it is only cleaned: spaces,
    // brackets and the dash go, the plus stays, and no "9," is added, which gives +991235550100.
    const QList<Case> cases = {
        {"Dial clicked", false,
         [](AskDialWD* w) { QTest::mouseClick(w->findChild<QPushButton*>("dialBTN"), Qt::LeftButton); },
         "Dial Ann\t" + OwnDialString},
        {"Return", false, [](AskDialWD* w) { QTest::keyClick(w, Qt::Key_Return); },
         "Dial Ann\t" + OwnDialString},
        {"Dial clicked, no dial rules", true,
         [](AskDialWD* w) { QTest::mouseClick(w->findChild<QPushButton*>("dialBTN"), Qt::LeftButton); },
         "Dial Ann\t" + CleanedOwnNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh state the line dialled by the case before would still be in the log, and
        // its call would still be under way.
        Fresh();
        Open("Ann", OwnNumber, c.noDialRules);
        c.press(window);
        EXPECT_TRUE(Gone());
        EXPECT_EQ(Dialled(), QStringList{c.dialled});
        EXPECT_TRUE(TonesPlaying());
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty()) << "a confirmed dial adds no recent call";
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

TEST_F(AskDial, CancelEscapeAndTheWindowManagersCloseEachOnlyClose)
{
    const std::pair<const char*, std::function<void(AskDialWD*)>> ways[] = {
        {"Cancel", [](AskDialWD* w) {
             QTest::mouseClick(w->findChild<QPushButton*>("cancelBTN"), Qt::LeftButton);
         }},
        {"Escape", [](AskDialWD* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        // Openbox gives every window a close box, whatever the window asks for; the box and
        // Alt+F4 reach the window's platform window.
        {"the window manager's close", [](AskDialWD* w) {
             QCloseEvent fromWindowManager;
             QCoreApplication::sendEvent(w->windowHandle(), &fromWindowManager);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // The log is not cleared between the ways, as none of them may add a line to it.
        Open("Ann", "555");
        close(window);
        EXPECT_TRUE(Gone());
        EXPECT_TRUE(Dialled().isEmpty());
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

TEST_F(AskDial, AsksTheWindowManagerForNoCloseOrMaximiseButtonAndOneSize)
{
    Open("Ann", "555");
    // Read from the platform window and not from the widget, because these are the flags the
    // window manager gets to see.
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    // Without this hint Qt may add its default title bar buttons to the ones named.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the buttons asked for";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->windowHandle()->minimumSize(), window->windowHandle()->maximumSize())
        << "one size, which a window manager cannot maximise";
    EXPECT_EQ(window->windowHandle()->minimumSize(), window->size());
}

TEST_F(AskDial, BusyModemAtThePressDialsNothingAndSaysNothing)
{
    Open("Ann", "555");
    // The session turns busy only after the window has opened, so it is the press that meets the
    // busy state. The window still closes, but no dialer is made and no alert is shown.
    CallSession::Current().Enter(CallSession::State::OpeningPort);
    QTest::mouseClick(Button("dialBTN"), Qt::LeftButton);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Dialled().isEmpty());
    EXPECT_EQ(Globals::mainDialer, nullptr);
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(AskDial, FailedDialShowsTheModemErrorOnceTheWindowHasGone)
{
    Open("Ann", "555");
    // Set after opening, so the failure comes from the dial and not from building the window.
    UseMissingModem();
    // -1 stands for "never hidden". A 0 afterwards therefore shows two things: the window did
    // hide, and no alert had been recorded by then.
    qsizetype alertsWhenHidden = -1;
    HideWatch watch([&] { alertsWhenHidden = alerts->requests.size(); });
    window->installEventFilter(&watch);

    QTest::mouseClick(Button("dialBTN"), Qt::LeftButton);

    EXPECT_EQ(alertsWhenHidden, 0);
    // The alert is already recorded when mouseClick returns, without the event loop having to run
    // on.
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, PortError);
    EXPECT_TRUE(Gone());
}

// Groups of Arabic-Indic digits show in reverse order in a paragraph of either direction;
// the number shows in the order it is dialled.
TEST_F(AskDial, ThePhoneNumberShowsLeftToRightWhateverItsDigits)
{
    // These are the digits of +99 (123) 555 0100 in Arabic-Indic form. The dial rules have to read
    // them like ASCII digits, so the string to dial is again 9,5550100.
    const QString number = QString::fromUtf8(
        "+\u0669\u0669 (\u0661\u0662\u0663) \u0665\u0665\u0665 \u0660\u0661\u0660\u0660");
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        // Set before Open, so that the window is built under this direction.
        QApplication::setLayoutDirection(direction);
        Open("Ann", number);
        const QLabel* phone = Label("phoneTXT");
        EXPECT_EQ(VisualOrder(phone->text(), phone->layoutDirection()), number);
        EXPECT_EQ(Label("numberTXT")->text(), OwnDialString);
        window->close();
        // The direction holds for the whole application and would otherwise carry over into later
        // tests.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
}

// The window is there to let the user check the number before it is dialled: a calling-card
// number with its PIN and extension, a long name and a long number show whole at the
// default font and at a large one. The window keeps its size where they fit, grows where
// they do not, and wraps what is wider than the screen.
TEST_F(AskDial, ShowsTheWholeDialStringAtEveryFontSize)
{
    const QString card = "0800888777,,,4711923456#,,+12125550100,12345#";
    const QString name = QString("Dr. Maximiliane Alexandra von Hohenzollern-Sigmaringen, Landesgeschäftsstelle");
    // The card string has 45 characters, so this one has 180 and no space at which ordinary word
    // wrapping could break it.
    const QString veryLong = card + card + card + card;
    const struct {
        const char* name;
        qreal points; // 0: the default font
        QString contact;
        QString number;
        bool designedSize;
    } cases[] = {
        {"a short number at the default font", 0, "Ann", "555 0100", true},
        {"a calling card at the default font", 0, "Ann", card, false},
        {"a short number at 15 points", 15, "Ann", "555 0100", false},
        {"a calling card at 15 points", 15, "Ann", card, false},
        {"a long name at 15 points", 15, name, card, false},
        {"wider than the screen", 15, name, veryLong, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationFont font(c.points);
        // Dial rules are off, so the expected dial string follows from the number alone and no
        // prefix changes its width.
        Open(c.contact, c.number, true);
        const QWidget* content = window->findChild<QWidget*>("Content");
        ASSERT_NE(content, nullptr);
        // Only the short number at the default font has to keep the designed size; the other cases
        // leave the size open and check the fit alone.
        if (c.designedSize)
            EXPECT_EQ(content->size(), QSize(480, 165));
        // The frame is measured, not the content, so the window manager's borders count towards
        // the limit too.
        EXPECT_LE(window->frameGeometry().width(), window->screen()->availableGeometry().width());
        ExpectTextsWhole(*content);
        // "555 0100" loses its space and becomes 5550100. The card numbers contain no space and
        // have to come through whole, with their commas, # and +.
        const QString dialString = c.number == "555 0100" ? "5550100" : QString(c.number).remove(' ');
        // Long text is wrapped with real line breaks in the label's text. Taking them out has to
        // give back the exact dial string, so wrapping may neither drop nor add a character.
        EXPECT_EQ(Label("numberTXT")->text().remove(u'\n'), dialString);
        // The accessible name carries no breaks at all, so assistive software gets the number in
        // one piece.
        EXPECT_EQ(Label("numberTXT")->accessibleName(), dialString);
        EXPECT_EQ(PhoneText::WithoutDirectionMarks(Label("phoneTXT")->text()).remove(u'\n'), c.number);
        EXPECT_EQ(Label("contactTXT")->accessibleName(), c.contact);
        EXPECT_EQ(Button("dialBTN")->y(), Button("cancelBTN")->y());
        EXPECT_LT(Button("cancelBTN")->x(), Button("dialBTN")->x());
        // The next round's Open overwrites the pointer, so this window has to be closed and
        // released first.
        window->close();
        EXPECT_TRUE(Gone());
    }
}

TEST_F(AskDial, TextWithNothingToDialIsToldAsSuch)
{
    // The text has no digit or other dialling character. The window opens all the same, and the
    // user is told only at the press.
    Open("Ann", "ext.");
    QTest::mouseClick(Button("dialBTN"), Qt::LeftButton);
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "There is nothing to dial.");
    EXPECT_TRUE(Dialled().isEmpty());
}

TEST_F(AskDial, ShownDialStringStaysWhileDialUsesTheLocationCurrentAtThePress)
{
    Open("Ann", "555");
    // The second location has the same rules apart from its prefix. 555 has no country or area
    // code to strip, so the prefix alone tells the two apart: "9,555" by the first, "0,555" by the
    // second.
    auto office = std::make_shared<Location>();
    SetDialRules(*office);
    office->DialPrefix = "0,";
    Preferences::Locations.append(office);
    // Index 1 is the location just appended, which becomes current while the window is still open.
    Preferences::cl = 1;

    // The label keeps what was worked out at opening; it does not follow the change of location.
    EXPECT_EQ(Label("numberTXT")->text(), "9,555");
    QTest::mouseClick(Button("dialBTN"), Qt::LeftButton);
    EXPECT_EQ(Dialled(), QStringList{"Dial Ann\t0,555"});
}

} // namespace
