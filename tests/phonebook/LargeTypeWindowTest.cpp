#include "phonebook/LargeTypeWindow.h"
#include "support/FixedCompositing.h"

#include <QPointer>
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
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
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
        ScopedFixedCompositing desktop(compositing);
        LargeTypeWindow panel;
        ASSERT_EQ(panel.Create(0, 0, 300, 120), 0);
        panel.show();
        if (compositing) {
            EXPECT_TRUE(panel.mask().isEmpty()) << "blended: soft corners on the full window";
            continue;
        }
        for (const QPoint corner : {QPoint(1, 1), QPoint(298, 1), QPoint(1, 118), QPoint(298, 118)})
            EXPECT_FALSE(panel.mask().contains(corner));
        EXPECT_TRUE(panel.mask().contains(QPoint(150, 60)));
        EXPECT_TRUE(panel.mask().contains(QPoint(150, 1)));
    }
}

TEST(LargeTypeWindow, ReleaseAnywhereAfterAPressOnThePanelClosesIt)
{
    QPointer<LargeTypeWindow> panel = new LargeTypeWindow;
    ASSERT_EQ(panel->Create(80, 100, 400, 100), 0);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

    QTest::mouseMove(panel, QPoint(30, 30));
    EXPECT_TRUE(panel->isVisible()) << "a pointer passing over does nothing";
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(-40, 500));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
}
