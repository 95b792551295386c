/*
 * Checks the large-type panel: its rounded shape, how it closes, and the text it shows. A panel is
 * made with Create, given its text by Draw and then grabbed or shown, and Create's result of 0 is
 * required before the rest goes on. The closing tests watch the panel through a QPointer, because
 * it deletes itself, and run the deferred deletion by hand. Keys are sent to another window's
 * field, to show that the panel takes them on the way.
 */
#include "phonebook/LargeTypeWindow.h"
#include "support/FixedCompositing.h"
#include "support/QtPrinters.h"

#include "toolkit/EscapeKey.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

TEST(LargeTypeWindow, CornersAreQuarterCirclesOfRadiusTwenty)
{
    LargeTypeWindow panel;
    ASSERT_EQ(panel.Create(0, 0, 300, 120), 0);
    panel.Draw("1", 10, 50, 20);
    const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    struct Case {
        QPoint point;
        bool covered;
    };
    // All of pixel (4, 4) lies over 21 pixels from the centre (20, 20) of the top-left
    // arc; all of (7, 7) within 18.4.
    const Case cases[] = {
        {{4, 4}, false},   {{7, 7}, true},     {{20, 1}, true},     {{1, 20}, true},
        {{295, 4}, false}, {{292, 112}, true}, {{296, 116}, false}, {{150, 0}, true},
    };
    // The points on the right and at the bottom mirror those at the top left in a 300 by 120
    // panel: (295, 4) answers to (4, 4), and (292, 112) to (7, 7).
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
        // Covered pixels need only clear a threshold, so the panel may be translucent, while a
        // corner has to be wholly empty.
        const int alpha = qAlpha(image.pixel(c.point));
        if (c.covered)
            EXPECT_GT(alpha, 100);
        else
            EXPECT_EQ(alpha, 0);
    }
}

TEST(LargeTypeWindow, WithoutCompositingTheCornersAreCutFromTheWindow)
{
    for (bool compositing : {true, false}) {
        SCOPED_TRACE(compositing);
        // In place before the panel is made, so that Create already sees the chosen setting.
        ScopedFixedCompositing desktop(compositing);
        LargeTypeWindow panel;
        ASSERT_EQ(panel.Create(0, 0, 300, 120), 0);
        panel.show();
        if (compositing) {
            EXPECT_TRUE(panel.mask().isEmpty()) << "blended: soft corners on the full window";
            continue;
        }
        // Each point lies one pixel in from its corner, as 298 = 300 - 2 and 118 = 120 - 2. The
        // middle and the top edge are checked as well, since an empty mask would also lack the
        // corners.
        for (const QPoint corner : {QPoint(1, 1), QPoint(298, 1), QPoint(1, 118), QPoint(298, 118)})
            EXPECT_FALSE(panel.mask().contains(corner));
        EXPECT_TRUE(panel.mask().contains(QPoint(150, 60)));
        EXPECT_TRUE(panel.mask().contains(QPoint(150, 1)));
    }
}

TEST(LargeTypeWindow, ReleaseAnywhereAfterAPressOnThePanelClosesIt)
{
    // Not deleted by the test: the panel does that itself, and the QPointer then turns null.
    QPointer<LargeTypeWindow> panel = new LargeTypeWindow;
    ASSERT_EQ(panel->Create(80, 100, 400, 100), 0);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

    QTest::mouseMove(panel, QPoint(30, 30));
    EXPECT_TRUE(panel->isVisible()) << "a pointer passing over does nothing";
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(panel->isVisible());
    // Far outside the 400 by 100 panel, which still gets the release because the press was on it.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(-40, 500));
    // Runs the pending deletion at once, without going back to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
}

TEST(LargeTypeWindow, AnyKeyClosesThePanelAndGoesNoFurther)
{
    // The window the user works in, with the focus: a field, Escape and Ctrl+W closing it.
    QWidget behind;
    auto* field = new QLineEdit(&behind);
    int closes = 0;
    // Escape and Ctrl+W share one counter, so a single check shows that neither got through.
    EscapeKey::Runs(behind, [&] { ++closes; });
    auto* closeWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &behind);
    QObject::connect(closeWindow, &QShortcut::activated, [&] { ++closes; });
    behind.show();
    QApplication::setActiveWindow(&behind);
    field->setFocus();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{Qt::Key_Escape, {}}, {Qt::Key_W, Qt::ControlModifier}, {Qt::Key_A, {}},
                          {Qt::Key_Space, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        QPointer<LargeTypeWindow> panel = new LargeTypeWindow;
        ASSERT_EQ(panel->Create(80, 100, 400, 100), 0);
        panel->Draw("555 1234", 40, 20, 30);
        panel->show();
        // The key goes to the field behind, not to the panel, as the user's focus stays there.
        QTest::keyClick(field, c.key, c.modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull()) << "the key closes the panel (a modifier alone does not)";
        EXPECT_EQ(closes, 0) << "and does not reach the window behind";
        EXPECT_EQ(field->text(), "");
    }
    // A panel that was gone but still caught keys would leave the field empty here.
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(field->text(), "b") << "with the panel gone keys go where they went before";
}

TEST(LargeTypeWindow, AScreenReaderReadsThePanelsText)
{
    LargeTypeWindow panel;
    // Create is not called, so the accessible name has to come from Draw alone.
    panel.Draw("+44 20 7946 0018", 40, 20, 30);
    EXPECT_EQ(panel.accessibleName(), "+44 20 7946 0018");
}

// The panel shows a dial string: laid out from the right, "+4930,12#" would show as
// "4930,12#+".
TEST(LargeTypeWindow, ADialStringShowsTheSameInARightToLeftLayout)
{
    QImage shown[2];
    const Qt::LayoutDirection directions[2] = {Qt::LeftToRight, Qt::RightToLeft};
    for (int i = 0; i < 2; ++i) {
        // The direction belongs to the whole application and is set before the panel is made, so
        // the panel would take it on if it did not fix its own.
        QApplication::setLayoutDirection(directions[i]);
        LargeTypeWindow panel;
        ASSERT_EQ(panel.Create(0, 0, 400, 80), 0);
        panel.Draw("+4930,12#", 40, 20, 20);
        shown[i] = panel.grab().toImage();
    }
    // Put back so that later tests in the same process are laid out from the left.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(shown[0], shown[1]);
}
