/*
 * Exercises the error window as it stands on screen: its texts, its folded and unfolded layout,
 * its close button and the keys that reach it. Each test calls Open, which sets the static quit
 * flag, builds the window and waits until it is active; widgets are then looked up by object name,
 * so the tests depend on those names and on exact pixel positions. The flag outlives the window,
 * which is why TearDown puts it back to false.
 */
#include "app/ErrorWD.h"
#include "shell/ExceptionHandler.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Message = "NIL object assignment";
const QString Backtrace = "Error occurred on: Dialer.HangUp\nGlobals.HangUpPhone\n";
const QString SavedNote = "A detailed error log was saved on your Desktop folder.";

// An error window shown (not exec'd) and active, as the user meets it.
class ErrorWindow : public ::testing::Test {
protected:
    // The flag is set before the window is built, so the window can read it while it is
    // constructed. A second call in the same test replaces the window: the new one is built first,
    // then the assignment destroys the old one, and pointers to the old one's children become
    // invalid.
    void Open(bool quitRequested, const QString& message = Message)
    {
        ExceptionHandler::quitRequested = quitRequested;
        window = std::make_unique<ErrorWD>(message, Backtrace, SavedNote);
        window->show();
        window->activateWindow();
        // Keyboard focus goes to a widget only in an active window, so the tests that call
        // setFocus rely on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { ExceptionHandler::quitRequested = false; }

    // findChild searches the whole tree and matches both name and type. Asking for QWidget
    // therefore finds a child of any widget class by its name alone.
    template <typename T> T* Child(const char* name) const
    {
        auto* child = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QPushButton* DetailButton() const { return Child<QPushButton>("detailBTN"); }
    QPushButton* CloseButton() const { return Child<QPushButton>("closeBTN"); }
    QPlainTextEdit* Details() const { return Child<QPlainTextEdit>("EditField1"); }

    std::unique_ptr<ErrorWD> window;
};

} // namespace

TEST_F(ErrorWindow, ShowsTheErrorWithDetailsHidden)
{
    Open(true);
    EXPECT_EQ(window->size(), QSize(455, 160));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(Child<QLabel>("StaticText2")->text(), "An error occurred.");
    EXPECT_TRUE(Child<QLabel>("StaticText2")->font().bold());
    EXPECT_EQ(Child<QLabel>("StaticText1")->text(), Message);
    EXPECT_EQ(Child<QLabel>("StaticText3")->text(), SavedNote);
    EXPECT_FALSE(Child<QLabel>("Canvas1")->pixmap().isNull());
    EXPECT_EQ(DetailButton()->text(), "Show details");
    EXPECT_FALSE(Details()->isVisible());
    EXPECT_EQ(Details()->toPlainText(), Backtrace);
    // Folded, the button ends 20 short of the right edge (355 + 80 = 435 of 455) and 17 above the
    // bottom (123 + 20 = 143 of 160).
    EXPECT_EQ(CloseButton()->geometry(), QRect(355, 123, 80, 20));
}

TEST_F(ErrorWindow, CloseButtonSaysQuitOnlyWhenTheProgramWillQuit)
{
    for (const auto& [quitRequested, caption] :
         {std::pair{true, QString("Quit")}, std::pair{false, QString("Close")}}) {
        Open(quitRequested);
        EXPECT_EQ(CloseButton()->text(), caption);
        QTest::mouseClick(CloseButton(), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible()) << caption.toStdString();
    }
}

TEST_F(ErrorWindow, DetailsButtonOpensAndClosesTheBacktrace)
{
    Open(true);
    QTest::mouseClick(DetailButton(), Qt::LeftButton);
    // The window grows by 165 (160 to 325), and the buttons move down by the same amount, from 123
    // to 288, which keeps their 17 pixels below.
    EXPECT_EQ(window->height(), 325);
    EXPECT_TRUE(Details()->isVisible());
    EXPECT_EQ(DetailButton()->text(), "Hide details");
    // The buttons keep to the bottom edge, below the details area (123 to 271).
    EXPECT_EQ(DetailButton()->geometry(), QRect(20, 288, 159, 20));
    EXPECT_EQ(CloseButton()->geometry(), QRect(355, 288, 80, 20));
    EXPECT_EQ(Details()->geometry(), QRect(20, 123, 415, 148));

    QTest::mouseClick(DetailButton(), Qt::LeftButton);
    EXPECT_EQ(window->height(), 160);
    EXPECT_FALSE(Details()->isVisible());
    EXPECT_EQ(DetailButton()->text(), "Show details");
    EXPECT_EQ(CloseButton()->geometry(), QRect(355, 123, 80, 20));
}

TEST_F(ErrorWindow, ReturnAndEnterPressTheCloseButtonWhereverTheFocusIs)
{
    struct Case {
        Qt::Key key;
        const char* focus;
    };
    for (const Case& c : {Case{Qt::Key_Return, "detailBTN"}, Case{Qt::Key_Enter, "detailBTN"},
                          Case{Qt::Key_Return, "EditField1"}, Case{Qt::Key_Enter, "closeBTN"}}) {
        Open(false);
        // A hidden widget cannot take the focus, so the details are opened before EditField1 is
        // given it.
        QTest::mouseClick(DetailButton(), Qt::LeftButton);
        QWidget* focus = Child<QWidget>(c.focus);
        focus->setFocus();
        // The spy is made anew in each pass because each pass has a new close button.
        QSignalSpy closed(CloseButton(), &QPushButton::clicked);
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(closed.count(), 1) << c.focus;
        EXPECT_FALSE(window->isVisible()) << c.focus;
        // Accepted tells a press of the close button from a rejected dialog, which would be hidden
        // as well.
        EXPECT_EQ(window->result(), QDialog::Accepted) << c.focus;
    }
}

TEST_F(ErrorWindow, EscapeDoesNotClose)
{
    Open(true);
    // QDialog by itself answers Escape with reject(), which hides it, so the window has to keep
    // the key from getting there.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ErrorWindow, BacktraceCannotBeEdited)
{
    Open(true);
    QTest::mouseClick(DetailButton(), Qt::LeftButton);
    Details()->setFocus();
    QTest::keyClicks(Details(), "typed");
    QTest::keyClick(Details(), Qt::Key_Backspace);
    QTest::keyClick(Details(), Qt::Key_Delete);
    EXPECT_EQ(Details()->toPlainText(), Backtrace);
}

TEST_F(ErrorWindow, MessageIsShownAsPlainText)
{
    Open(true, "<b>not bold</b>");
    auto* label = Child<QLabel>("StaticText1");
    // QLabel::text() returns the string as it was set, tags included, in either format. The format
    // is what shows that the tags are not interpreted.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>not bold</b>");
}
