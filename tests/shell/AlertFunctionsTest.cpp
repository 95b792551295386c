/*
 * Checks the Globals functions that put up alerts, manage windows, test the system version and
 * fetch theme colours and icons. The alert tests read the request that a ScopedRecordingAlerts has
 * caught and compare it with the expected fields, or script the answer and check the number
 * returned. The system version and the palette are inputs shared by the whole process, so the
 * tests that replace them keep the replacement to a limited stretch.
 */
#include "shell/AlertFunctions.h"
#include "shell/ErrorException.h"
#include "support/FixedSystemInfo.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using Button = Alerts::ButtonText;

// An empty text gives no button, exactly one space gives the system's caption, and other text is
// taken as written. Two spaces and " x" therefore come out as custom captions, which shows that
// nothing is trimmed before the choice is made.
TEST(ShowStandardConfirm, ButtonTextRule)
{
    struct Case {
        QString defaultText, cancelText, otherText;
        Button defaultButton, cancelButton, otherButton;
    };
    const Button none;
    const Button system{Button::SystemCaption, {}};
    const QList<Case> cases = {
        {"OK", "", "", {Button::Custom, "OK"}, none, none},
        {"OK", " ", "", {Button::Custom, "OK"}, system, none},
        {"OK", "", "Later", {Button::Custom, "OK"}, none, {Button::Custom, "Later"}},
        {" ", "Don't Dial", " ", system, {Button::Custom, "Don't Dial"}, system},
        {"", "", "", none, none, none},
        {"  ", " x", "", {Button::Custom, "  "}, {Button::Custom, " x"}, none},
    };
    for (const Case& c : cases) {
        // A recorder for each row keeps the count at one request, so first() is the request of
        // this row.
        ScopedRecordingAlerts alerts;
        Globals::ShowStandardConfirm(2, "Error", "Explanation", c.defaultText, c.cancelText,
                                     c.otherText, false, 1, 2, false, true);
        ASSERT_EQ(alerts->requests.size(), 1);
        const Alerts::Request& shown = alerts->requests.first();
        EXPECT_EQ(shown.defaultText, c.defaultButton) << c.defaultText.toStdString();
        EXPECT_EQ(shown.cancelText, c.cancelButton) << c.cancelText.toStdString();
        EXPECT_EQ(shown.otherText, c.otherButton) << c.otherText.toStdString();
    }
}

TEST(ShowStandardConfirm, HandsOverEveryArgument)
{
    ScopedRecordingAlerts alerts;
    // The two calls take opposite values for the last two flags: true, false must give position
    // 0xB00A and a fixed window, while false, true must give position 0 and a movable one. Button
    // numbers 3 and 4 differ, so swapping them would show.
    Globals::ShowStandardConfirm(1, "The message", "The explanation", "OK", "", "", true, 3, 4,
                                 true, false);
    Globals::ShowStandardConfirm(0, "Stop", "", "OK", "", "", false, 1, 2, false, true);
    ASSERT_EQ(alerts->requests.size(), 2);
    Alerts::Request first;
    first.alertType = 1;
    first.error = "The message";
    first.explanation = "The explanation";
    first.defaultText = {Button::Custom, "OK"};
    first.helpButton = true;
    first.defaultButton = 3;
    first.cancelButton = 4;
    first.position = 0xB00A;
    first.movable = false;
    // Members not set above, such as the cancel and other texts, keep the defaults of Request and
    // must match as well.
    EXPECT_TRUE(alerts->requests.at(0) == first);
    EXPECT_EQ(alerts->requests.at(1).position, 0);
    EXPECT_EQ(alerts->requests.at(1).alertType, 0);
    EXPECT_TRUE(alerts->requests.at(1).movable);
}

TEST(ShowStandardConfirm, ReturnsTheButtonPressedOrMinusOne)
{
    ScopedRecordingAlerts alerts;
    // The answers are used up in order, one for each call below. The empty optional stands for an
    // alert that ends without a button, which must come back as -1.
    alerts->answers = {1, 2, 3, 4, std::nullopt};
    for (int expected : {1, 2, 3, 4, -1}) {
        EXPECT_EQ(Globals::ShowStandardConfirm(2, "E", "X", "OK", " ", "Later", true, 1, 2, false,
                                               true),
                  expected);
    }
}

TEST(ErrorAlert, IsAMovableStopAlertWithOneSystemButton)
{
    ScopedRecordingAlerts alerts;
    Globals::ErrorAlert("Telvanta cannot run from the disk image.", "Please copy it first.");
    ASSERT_EQ(alerts->requests.size(), 1);
    Alerts::Request expected;
    expected.alertType = 0;
    expected.error = "Telvanta cannot run from the disk image.";
    expected.explanation = "Please copy it first.";
    expected.defaultText = {Button::SystemCaption, {}};
    expected.defaultButton = 1;
    // Zero means that no button acts as cancel, since the alert has a single button numbered 1.
    expected.cancelButton = 0;
    expected.position = 0;
    expected.movable = true;
    EXPECT_TRUE(alerts->requests.first() == expected);
}

TEST(WindowFunctions, SelectWindowBringsItToTheFront)
{
    QWidget first, second;
    first.show();
    second.show();
    second.activateWindow();
    // Waiting until the second window is active makes the later check meaningful, because the
    // first window can then become active only through a change after this point.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    Globals::SelectWindow(&first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first));
}

TEST(WindowFunctions, SetWindowSystemModalKeepsTheWindowShownAboveAndModal)
{
    QWidget panel;
    panel.show();
    Globals::SetWindowSystemModal(&panel);
    // Changing the window flags of a visible QWidget hides it, so the function has to show the
    // panel again after setting the stay-on-top flag.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(WindowFunctions, NoWindowIsANilObjectError)
{
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Globals.SelectWindow", [] { Globals::SelectWindow(nullptr); }},
        {"Globals.SetWindowSystemModal", [] { Globals::SetWindowSystemModal(nullptr); }},
    };
    // The label serves twice: it names the failing call, and it is the place expected in the
    // error's history, for example "Error occurred on: Globals.SelectWindow".
    for (const auto& [label, call] : calls) {
        try {
            call();
            ADD_FAILURE() << label;
        } catch (ErrorException& error) {
            EXPECT_EQ(error.Message, "NIL object assignment");
            EXPECT_EQ(error.History(), QString("Error occurred on: ") + label + "\n");
        }
    }
}

TEST(isTiger, TenFourOrLater)
{
    struct Case {
        std::optional<int> version;
        bool tiger;
    };
    // The limit is 0x1040: 0x103F, one below it, is refused and 0x1040 itself passes. When the
    // system gives no answer, the result is false.
    for (const Case& c : {Case{0x1039, false}, Case{0x103F, false}, Case{0x1040, true},
                          Case{0x1058, true}, Case{std::nullopt, false}}) {
        QHash<QByteArray, int> answers;
        if (c.version)
            answers.insert("sysv", *c.version);
        ScopedSystemInfo system(answers);
        EXPECT_EQ(Globals::isTiger(), c.tiger) << c.version.value_or(-1);
    }
    // The scoped answers ended with the loop, so this call asks the real system.
    EXPECT_TRUE(Globals::isTiger()) << "the running system must pass the program's own check";
}

TEST(GetThemeBrushAsColor, HighlightColoursKeepTheHighByteOfEachComponent)
{
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    // Each 16-bit component must be cut to its upper byte, not rounded: 0x8080 gives 128 and
    // 0x00FF gives 0, where scaling to the nearest 8-bit value would give 1. Brushes -5 and -3
    // read the active highlight, -4 the inactive one, and 7 comes out black.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor::fromRgba64(0xFFFF, 0x8080, 0x00FF));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor::fromRgba64(0x1234, 0xABCD, 0x00FF));
    QApplication::setPalette(palette);
    struct Case {
        qint32 brush;
        QColor colour;
    };
    for (const Case& c : {Case{-5, QColor(255, 128, 0)}, Case{-3, QColor(255, 128, 0)},
                          Case{-4, QColor(0x12, 0xAB, 0)}, Case{7, QColor(0, 0, 0)}}) {
        EXPECT_EQ(Globals::GetThemeBrushAsColor(c.brush), c.colour) << c.brush;
    }
    // The palette belongs to the whole application, so it must be put back for later tests. The
    // checks above use EXPECT, which does not leave the function before this line when one fails.
    QApplication::setPalette(original);
}

TEST(GetIcon, ApplicationBundleGivesItsOwnIcon)
{
    EXPECT_TRUE(Globals::GetIcon(QString(), 128).isNull());
    EXPECT_TRUE(Globals::GetIcon("/nonexistent/Telvanta.app", 128).isNull());
    for (int size : {128, 32}) {
        // The pixmap must have exactly the requested size, whether large or small, and keep its
        // transparency.
        const QPixmap icon = Globals::GetIcon(TestPaths::AppDir(), size);
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
    }
}
