/*
 * Checks an Escape action set on a window, a ring drawn around whichever watched control has the
 * focus, and a text field that wraps its single line. Each test builds its own window, brings it
 * to the front with Activate and then works it by focus changes and key clicks, because keyboard
 * focus needs an active window. Results are read from outside: a count of runs or presses, the
 * ring's place, or the field's text and cursor rectangles.
 */
#include "toolkit/EscapeKey.h"
#include "toolkit/FocusFrame.h"
#include "toolkit/WrappingEditField.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A control that uses Escape itself, as an open in-place editor does.
class EscapeTaker : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
    }
};

// Returns void because ASSERT_TRUE needs that. A failure ends this function and marks the test as
// failed, but the caller runs on.
void Activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

// The keypad modifier does not count as a modifier here, while Shift does. Both controls are in
// the window in each case, so it is the focused one that decides, not the mere presence of a
// control that uses Escape.
TEST(EscapeKey, RunsTheWindowsActionWhereNoControlTakesTheKey)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool focusTaker;
        int runs;
    };
    for (const Case c : {Case{"Escape in a plain field", Qt::NoModifier, false, 1},
                         Case{"Escape from the keypad", Qt::KeypadModifier, false, 1},
                         Case{"Shift+Escape", Qt::ShiftModifier, false, 0},
                         Case{"Escape in a control that uses it", Qt::NoModifier, true, 0}}) {
        SCOPED_TRACE(c.name);
        QDialog window;
        auto* field = new QLineEdit(&window);
        auto* taker = new EscapeTaker;
        taker->setParent(&window);
        int runs = 0;
        EscapeKey::Runs(window, [&] { ++runs; });
        Activate(window);
        QWidget* focused = c.focusTaker ? static_cast<QWidget*>(taker) : field;
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(window.isVisible()) << "the action decides, not the dialog's own Escape";
    }
}

TEST(FocusFrame, RingsTheWatchedControlThatHasTheFocusAndFollowsIt)
{
    QWidget window;
    window.resize(300, 200);
    auto* left = new QListWidget(&window);
    left->setGeometry(10, 10, 100, 120);
    auto* right = new QListWidget(&window);
    right->setGeometry(130, 10, 150, 120);
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 150, 200, 22);
    // The line edit is left out of the watched controls, so focus on it must hide the ring.
    FocusFrame ring(window, {left, right});
    Activate(window);

    field->setFocus();
    EXPECT_FALSE(ring.isVisible()) << "no list has the focus";
    left->setFocus();
    EXPECT_EQ(ring.Control(), left);
    EXPECT_TRUE(ring.isVisible());
    EXPECT_EQ(ring.geometry(), left->geometry());

    // Tab follows the order in which the controls were made, so `right` is next.
    QTest::keyClick(left, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), right);
    EXPECT_EQ(ring.Control(), right);
    EXPECT_EQ(ring.geometry(), right->geometry());

    // The ring is compared at once, without a turn of the event loop, so it has to move along with
    // the control.
    right->setGeometry(140, 20, 120, 100);
    EXPECT_EQ(ring.geometry(), right->geometry()) << "it follows the control";

    field->setFocus();
    EXPECT_EQ(ring.Control(), nullptr);
    EXPECT_FALSE(ring.isVisible()) << "a line edit marks its own focus";

    left->setFocus();
    // Hiding the focused control makes Qt pass the focus on. The ring may then be gone or stand
    // around the other list; the checks below allow both.
    left->hide();
    EXPECT_NE(QApplication::focusWidget(), left);
    EXPECT_NE(ring.Control(), left);
    EXPECT_FALSE(ring.isVisible() && ring.geometry() == left->geometry())
        << "no ring where the hidden list was";
}

TEST(WrappingEditField, ShowsALongLineWrappedFromItsStartAndStaysOneLine)
{
    QDialog window;
    auto* field = new WrappingEditField(&window);
    // Narrow enough that the title needs a second line and high enough to show it whole; the line
    // count and the two rectangle checks depend on this size.
    field->setGeometry(20, 34, 260, 47);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    ok->setGeometry(20, 100, 60, 20);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    Activate(window);

    const QString title = QStringLiteral("Call \u00C5sa \u00C8ve \u00D8berg (home) at 08-555 12 34");
    field->setText(title);
    field->setFocus();
    field->SelectAllFromStart();
    EXPECT_EQ(field->textCursor().selectedText(), title);
    // The selection runs from the end back to the start, so the cursor, which the view follows,
    // stays at the first letter.
    EXPECT_EQ(field->textCursor().position(), 0);
    EXPECT_GE(field->document()->lineCount(), 2) << "wrapped, not scrolled sideways";
    QTextCursor start(field->document());
    QTextCursor end(field->document());
    end.movePosition(QTextCursor::End);
    EXPECT_TRUE(field->viewport()->rect().contains(field->cursorRect(start)))
        << "the first letter is in view";
    EXPECT_TRUE(field->viewport()->rect().contains(field->cursorRect(end)))
        << "the last letter is in view too";

    // The whole title is still selected, so a key taken as typing would replace it; the unchanged
    // text shows that both keys went to the button.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(pressed, 2) << "Return and Enter press the default button";
    EXPECT_EQ(field->text(), title);

    // A carriage return with its line feed counts as one break and becomes one space, not two.
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree"));
    field->setText(QString());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "one two three");
}
