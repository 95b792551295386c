/*
 * Checks the panel offered after a call: its look, its message, what each way of closing it does,
 * and how it is dragged, masked and painted. A test sets the two Globals flags through Fresh,
 * opens the panel with Show and then acts on its widgets with synthetic events. Outcomes are read
 * from the widgets, from the calls recorded by the fake programs and from the flags. The flags
 * have to be set before Show, because the message is made when the panel opens and stays as it is
 * until it closes.
 */
#include "dialing/AroundCallActions.h"
#include "dialing/restartActionsWD.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeOtherPrograms.h"
#include "support/FixedCompositing.h"
#include "support/RestartPanels.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QCloseEvent>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Ends with a space, so a case appends its clause directly: Start + "resume iTunes playing." is a
// complete message.
const QString Start = "When you hang up, click OK to ";

// The after-call panel, opened by the program's own around-call actions and clicked as a
// user would, with fake programs behind it.
class RestartPanel : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override
    {
        // The panel is closed before the fake programs behind it are destroyed.
        RestartPanels::CloseAll();
        programs.reset();
    }

    // No panel, both programs running, both flags as given.
    void Fresh(bool paused = true, bool wentAway = true)
    {
        // Closing first matters inside a test's loop: a panel left open would be returned again by
        // Show, with the message of the previous case. The old fakes are gone before new ones are
        // built, so each case also starts with an empty list of calls.
        RestartPanels::CloseAll();
        programs.reset();
        programs.emplace();
        Globals::iTunesWasPaused = paused;
        Globals::iChatWasPutToAway = wentAway;
        // Comes back in the expected request "availableiChat:Lunch".
        Globals::LastiChatMessage = "Lunch";
    }

    // What the call control does to offer the panel.
    static restartActionsWD* Show()
    {
        AroundCallActions::Current().ShowRestartPanel();
        return RestartPanels::Shown();
    }

    // Both points are in the target's own coordinates. The panel moves by their difference: from
    // {60, 120} to {85, 110} gives {25, -10}.
    static void Drag(QWidget* target, QPoint from, QPoint to)
    {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // Built by hand so that it reports the left button as held, with NoButton as the cause,
        // which is how a move during a drag looks.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // If the panel has moved, this local point now lies elsewhere on the screen. The release
        // must not shift the panel a second time, or the expected offsets would not hold.
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    }

    CurrentLocationScope scope;
    // Optional, so that Fresh can replace the fakes in the middle of a test.
    std::optional<FakeOtherPrograms> programs;
};

TEST_F(RestartPanel, FloatsWithoutAFrameInItsLayout)
{
    restartActionsWD* panel = Show();
    ASSERT_NE(panel, nullptr);

    EXPECT_EQ(panel->windowTitle(), "Telvanta");
    EXPECT_EQ(panel->size(), QSize(489, 131));
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize()) << "not resizable";
    EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(panel->windowModality(), Qt::ApplicationModal);
    // Measured against the whole screen, not against the area that docks and bars leave free.
    EXPECT_EQ(panel->geometry().center(), panel->screen()->geometry().center());
    // focusWidget names the child that gets the keys once the window is active, so this holds even
    // if the desktop has not activated the panel.
    EXPECT_EQ(panel->focusWidget(), panel->okBTN);

    struct Text {
        QLabel* label;
        const char* name;
        QRect geometry;
        QColor colour;
    };
    // The shadow has the size of the white text and lies one pixel further right and down: 127, 16
    // against 126, 15.
    const QList<Text> texts = {
        {panel->StaticText1Shad, "StaticText1Shad", {127, 16, 343, 63}, Qt::black},
        {panel->StaticText1, "StaticText1", {126, 15, 343, 63}, Qt::white},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.label->objectName(), t.name);
        EXPECT_EQ(t.label->geometry(), t.geometry);
        EXPECT_EQ(t.label->palette().color(QPalette::WindowText), t.colour);
        EXPECT_TRUE(t.label->font().bold());
        EXPECT_TRUE(t.label->wordWrap());
        // The mask leaves the vertical part of the alignment out of the comparison.
        EXPECT_EQ(t.label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(t.label->textFormat(), Qt::PlainText);
    }
    // Qt paints sibling widgets in the order of this list, so a later child covers an earlier one.
    // Creating the labels in the other order would put the black text on top.
    const QObjectList children = panel->children();
    EXPECT_LT(children.indexOf(panel->StaticText1Shad), children.indexOf(panel->StaticText1))
        << "the shadow lies under the white text";

    struct Button {
        QPushButton* button;
        QRect geometry;
        QString caption;
    };
    const QList<Button> buttons = {
        {panel->okBTN, {390, 94, 80, 20}, "OK"},
        {panel->CancelBTN, {298, 94, 80, 20}, "Cancel"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.caption.toStdString());
        EXPECT_EQ(b.button->geometry(), b.geometry);
        EXPECT_EQ(b.button->text(), b.caption);
        // Checked apart from autoDefault, which Qt turns on by itself for a push button in a
        // QDialog.
        EXPECT_FALSE(b.button->isDefault());
        EXPECT_FALSE(b.button->autoDefault());
    }
    EXPECT_TRUE(programs->scripting.calls.isEmpty()) << "showing restores nothing";
}

// iTunes is named only when its flag is set, and iChat in every case but iTunes alone. With both
// flags off the iChat text still appears, although OK then makes no request.
TEST_F(RestartPanel, MessageNamesWhatOKWillRestore)
{
    struct Case {
        bool paused, wentAway;
        QString message;
    };
    const QList<Case> cases = {
        {true, false, Start + "resume iTunes playing."},
        {true, true, Start + "resume iTunes playing and reset your iChat status to Available."},
        {false, true, Start + "reset your iChat status to Available."},
        {false, false, Start + "reset your iChat status to Available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Fresh(c.paused, c.wentAway);
        restartActionsWD* panel = Show();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->StaticText1->text(), c.message);
        EXPECT_EQ(panel->StaticText1Shad->text(), c.message);
    }
}

// A restored program costs one request and drops its flag. A program that is not running gets no
// request and its flag stays set: with iTunes gone, iTunesWasPaused is still true after OK. Cancel
// and Escape make no request and keep both flags.
TEST_F(RestartPanel, OKRestoresByTheFlagsAndCancelOrEscapeLeavesThem)
{
    enum class Press { OK, Cancel, Escape };
    struct Case {
        const char* name;
        bool paused, wentAway;
        QStringList running;
        Press press;
        // Compared in order, so iTunes has to be asked before iChat.
        QStringList requests;
        bool pausedAfter, awayAfter;
    };
    const QStringList both = {FakeOtherPrograms::iTunes, FakeOtherPrograms::iChat};
    const QList<Case> cases = {
        {"OK restores both", true, true, both, Press::OK, {"playiTunes", "availableiChat:Lunch"},
         false, false},
        {"OK with only iChat set away", false, true, both, Press::OK, {"availableiChat:Lunch"},
         false, false},
        {"OK after iTunes quit", true, false, {FakeOtherPrograms::iChat}, Press::OK, {}, true,
         false},
        {"OK with nothing to restore", false, false, both, Press::OK, {}, false, false},
        {"Cancel", true, true, both, Press::Cancel, {}, true, true},
        {"Escape, as Cancel", true, true, both, Press::Escape, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.paused, c.wentAway);
        // The panel does not ask the location: OK restores whatever it says.
        scope.location().pauseiTunesIfPlaying = false;
        scope.location().awayiChatIfConnected = false;
        // Has to follow Fresh, which replaces the fakes and would lose this list.
        programs->processes.running = c.running;
        restartActionsWD* panel = Show();
        ASSERT_NE(panel, nullptr);

        // The key goes to the focused button, not to the panel, so it also shows that the button
        // lets Escape through to whatever closes the panel.
        if (c.press == Press::Escape)
            QTest::keyClick(panel->okBTN, Qt::Key_Escape); // the callers focus OK
        else
            QTest::mouseClick(c.press == Press::OK ? panel->okBTN : panel->CancelBTN,
                              Qt::LeftButton);

        // No event loop runs between the click and these checks: closing, requests and flags must
        // all be done when the click returns.
        EXPECT_EQ(RestartPanels::Shown(), nullptr);
        EXPECT_EQ(programs->scripting.calls, c.requests);
        EXPECT_EQ(Globals::iTunesWasPaused, c.pausedAfter);
        EXPECT_EQ(Globals::iChatWasPutToAway, c.awayAfter);
    }
}

TEST_F(RestartPanel, OneAtATimeAndANewOneOnceItHasClosed)
{
    // Only iTunes at first, so that the later change of the iChat flag would show in a rebuilt
    // message.
    Fresh(true, false);
    restartActionsWD* first = Show();
    ASSERT_NE(first, nullptr);
    const QString firstMessage = first->StaticText1->text();

    Globals::iChatWasPutToAway = true;
    EXPECT_EQ(Show(), first);
    EXPECT_EQ(first->StaticText1->text(), firstMessage) << "not rebuilt while open";

    QTest::mouseClick(first->CancelBTN, Qt::LeftButton);
    // Asked again before the closed one is gone: a new panel with a new message.
    restartActionsWD* second = Show();
    ASSERT_NE(second, nullptr);
    // The first panel is closed but not yet released, so its address cannot have been reused and
    // the comparison is meaningful.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->StaticText1->text(),
              Start + "resume iTunes playing and reset your iChat status to Available.");
    // Destroying the old panel late must not make the program forget the new one.
    RestartPanels::ReleaseClosed();
    EXPECT_EQ(RestartPanels::Shown(), second);
}

TEST_F(RestartPanel, WindowManagersCloseLeavesItOpen)
{
    restartActionsWD* panel = Show();
    ASSERT_NE(panel, nullptr);
    // What the window manager's close does: a close event at the platform window.
    QCloseEvent fromWindowManager;
    // The event goes to the QWindow, not to the widget. windowHandle is null until the widget has
    // a native window, which showing the panel has created.
    QCoreApplication::sendEvent(panel->windowHandle(), &fromWindowManager);
    EXPECT_TRUE(panel->isVisible());
    // Asking again returns the same panel, so it still counts as the open one.
    EXPECT_EQ(Show(), panel);
    EXPECT_TRUE(Globals::iTunesWasPaused) << "nothing was restored or dropped";
}

TEST_F(RestartPanel, WithoutCompositingTheCornersAreCutFromTheWindow)
{
    for (bool compositing : {true, false}) {
        SCOPED_TRACE(compositing);
        ScopedFixedCompositing desktop(compositing);
        // Closes the panel of the previous round, so that Show builds one under the compositing
        // state just set.
        Fresh();
        restartActionsWD* panel = Show();
        ASSERT_NE(panel, nullptr);
        if (compositing) {
            // An empty mask means that none is set: with compositing, transparent pixels are
            // enough to round the corners.
            EXPECT_TRUE(panel->mask().isEmpty());
            continue;
        }
        // One pixel in from two opposite corners, (1, 1) and (487, 129) in a panel of 489 by 131,
        // and then the middle.
        EXPECT_FALSE(panel->mask().contains(QPoint(1, 1)));
        EXPECT_FALSE(panel->mask().contains(QPoint(panel->width() - 2, panel->height() - 2)));
        EXPECT_TRUE(panel->mask().contains(QPoint(panel->width() / 2, panel->height() / 2)));
    }
}

TEST_F(RestartPanel, DraggedByItsBodyButNotByItsButtons)
{
    struct Case {
        const char* name;
        // A function, because each case opens a new panel and the widget does not exist when the
        // table is built.
        std::function<QWidget*(restartActionsWD*)> target;
        QPoint from, to;
        QPoint moved;
    };
    // The label covers part of the plate, so a drag that starts on it must move the panel as well.
    // The button is 80 by 20, so a release at y = -30 is above it.
    const QList<Case> cases = {
        {"the plate", [](restartActionsWD* p) { return p; }, {60, 120}, {85, 110}, {25, -10}},
        {"the message", [](restartActionsWD* p) { return p->StaticText1; }, {74, 15}, {64, 55},
         {-10, 40}},
        // Let go outside the button, so it is not clicked.
        {"a button", [](restartActionsWD* p) { return p->CancelBTN; }, {10, 10}, {40, -30},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        restartActionsWD* panel = Show();
        ASSERT_NE(panel, nullptr);
        const QPoint before = panel->pos();

        Drag(c.target(panel), c.from, c.to);

        EXPECT_EQ(panel->pos() - before, c.moved);
        EXPECT_NE(RestartPanels::Shown(), nullptr);
    }
}

TEST_F(RestartPanel, PaintsASeeThroughPlateWithTheIconNearItsLowerLeft)
{
    // The icon is shared by the whole program, so a copy is kept to put back after the grab.
    const QPixmap savedIcon = Globals::myIcon();
    QPixmap icon(128, 128);
    icon.fill(Qt::red);
    // Plain red stands out from the black plate, so a single pixel tells which of the two was
    // painted there.
    Globals::myIcon() = icon;
    restartActionsWD* panel = Show();
    ASSERT_NE(panel, nullptr);
    const QImage image = panel->grab().toImage();
    Globals::myIcon() = savedIcon;

    struct Pixel {
        const char* where;
        QPoint at;
        QColor colour;
    };
    const QColor clear(0, 0, 0, 0);
    // Black at 163 of 255, so about 64 percent opaque.
    const QColor plate(0, 0, 0, 163);
    // In column 66 the icon covers rows 15 to 108, with plate at 12 and 112. It is thus under 100
    // pixels high, although the picture given is 128.
    const QList<Pixel> pixels = {
        {"outside the top-left corner", {2, 2}, clear},
        {"outside the bottom-right corner", {486, 128}, clear},
        {"outside the top-right corner", {486, 2}, clear},
        {"plate in the round of the top-left corner", {14, 14}, plate},
        {"plate in the round of the bottom-right corner", {475, 122}, plate},
        {"plate by the left edge", {5, 65}, plate},
        {"plate by the bottom edge", {250, 128}, plate},
        {"plate above the icon", {66, 12}, plate},
        {"plate below the icon", {66, 112}, plate},
        {"the icon's top", {66, 15}, Qt::red},
        {"the icon's middle", {66, 62}, Qt::red},
        {"the icon's bottom", {66, 108}, Qt::red},
        {"plate right of the icon", {116, 62}, plate},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.where);
        const QColor colour = image.pixelColor(p.at);
        EXPECT_EQ(colour.alpha(), p.colour.alpha());
        // A fully transparent pixel has no meaningful colour, so only its alpha counts. For the
        // rest the mask drops the alpha byte, which is already compared.
        if (p.colour.alpha() != 0)
            EXPECT_EQ(colour.rgb() & 0xFFFFFF, p.colour.rgb() & 0xFFFFFF);
    }
}

} // namespace
