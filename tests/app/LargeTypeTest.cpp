/*
 * Checks the large-type panel on two levels: the layout arithmetic, fed with made-up widths, and
 * the real panel, drawn directly or opened through Globals::LargeType. The open panel is reached
 * through Globals::ltWindow, which the tests share, so the fixture closes it after each test. A
 * closed panel is destroyed by a deferred delete, and the tests must deliver that event before
 * they can see it gone. The last test replaces the handlers in SubsystemServices to record what
 * the window openers pass on.
 */
#include "app/LargeType.h"
#include "app/WindowOpeners.h"
#include "phonebook/LargeTypeWindow.h"
#include "shell/ErrorException.h"
#include "shell/SubsystemServices.h"
#include "support/QtPrinters.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Outside a running event loop Qt leaves deferred deletes in the queue. Sending this event type
// explicitly, with null for every receiver, carries them out at once.
void ProcessDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Each panel a test opened goes before the next test.
class LargeType : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Globals::ltWindow)
            Globals::ltWindow->close();
        ProcessDeferredDeletes();
    }
};

// The threshold of 200 leaves out the panel's black and the fainter pixels at the smoothed edges
// of the glyphs.
bool IsWhite(QRgb pixel) { return qAlpha(pixel) > 200 && qRed(pixel) > 200 && qGreen(pixel) > 200; }

// The rows and columns that hold white pixels: left, top, right, bottom; null when none.
QRect WhiteArea(const QImage& image)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first white pixel starts the area.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsWhite(image.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

qint32 WidthAt(const QString& text, qint32 size)
{
    return QFontMetrics(LargeTypeWindow::Font(size)).horizontalAdvance(text);
}

} // namespace

TEST(LargeTypeLayout, SizeIsTheLargestStepAtWhichTheTextFits)
{
    // A text's width grows with its size: each case gives the width at a size.
    const auto proportional = [](qint32 numerator, qint32 denominator) {
        // The division drops the fraction: with 17/3, size 190 gives 3230 / 3 = 1076.
        return [=](qint32 size) { return size * numerator / denominator; };
    };
    // The sizes measured when nothing fits: 200 down to 20 in steps of 10. The last size, 10, is
    // missing because it is taken without being measured.
    const QList<qint32> allDownTo20 = {200, 190, 180, 170, 160, 150, 140, 130, 120, 110,
                                       100, 90,  80,  70,  60,  50,  40,  30,  20};
    struct Case {
        const char* what;
        qint32 availableWidth;
        std::function<qint32(qint32)> widthAt;
        qint32 size;
        QList<qint32> measured;
    };
    // The room for the text is the available width less 260: 1020 on 1280 and 540 on 800. On 800
    // with 17/3, size 100 needs 566 and size 90 needs 510, so the search ends at 90 after twelve
    // measurements.
    const Case cases[] = {
        {"short number on 1280", 1280, proportional(3, 1), 200, {200}},
        {"exactly W - 260 at 200", 1280, proportional(1020, 200), 200, {200}},
        {"one pixel too wide at 200", 1280, proportional(1021, 200), 190, {200, 190}},
        // 1133 at 200, 1076 at 190, 1020 at 180.
        {"too wide at 200 and 190, fits at 180", 1280, proportional(17, 3), 180, {200, 190, 180}},
        {"a narrower screen needs a smaller size", 800, proportional(17, 3), 90, allDownTo20.mid(0, 12)},
        {"too wide at every size ends at 10", 1280, [](qint32) { return 5000; }, 10, allDownTo20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<qint32> measured;
        const qint32 size = LargeTypeLayout::FitSize(
            [&](qint32 candidate) {
                measured << candidate;
                return c.widthAt(candidate);
            },
            c.availableWidth);
        EXPECT_EQ(size, c.size);
        // Comparing the whole list also shows that the search goes from the top down and stops at
        // the first fit.
        EXPECT_EQ(measured, c.measured);
    }
}

TEST(LargeTypeLayout, PanelStandsEightyInAndCentredWithTwentyAboveAndBelowTheLine)
{
    struct Case {
        qint32 width, height, lineHeight;
        QRect frame;
    };
    // The width is the screen's less 80 on each side (1280 - 160 = 1120), and the height is the
    // line's plus 40 (233 + 40 = 273).
    const Case cases[] = {
        {1280, 778, 233, {80, 252, 1120, 273}}, // (778 - 273) / 2 = 252.5: the fraction dropped
        {1280, 779, 233, {80, 253, 1120, 273}},
        {800, 600, 60, {80, 250, 640, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(LargeTypeLayout::PanelFrame(c.width, c.height, c.lineHeight), c.frame);
    }
    EXPECT_EQ(LargeTypeLayout::TextOrigin(47), QPoint(50, 67));
}

TEST_F(LargeType, PanelPaintsTheTextWhiteOnATranslucentBlackRoundedPanel)
{
    LargeTypeWindow panel;
    const QFontMetrics metrics(LargeTypeWindow::Font(60));
    const int height = metrics.height() + 40;
    ASSERT_EQ(panel.Create(0, 0, 400, height), 0);
    // The last argument is the baseline's distance from the bottom edge: the descent plus the 20
    // kept free below the line.
    panel.Draw("42", 60, 50, metrics.descent() + 20);

    // ARGB32 is not premultiplied, so alpha and colour can be read from a pixel independently.
    const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is rounded off";
    EXPECT_EQ(qAlpha(image.pixel(399, height - 1)), 0);
    // This point lies well to the right of the two digits, so it shows the bare panel.
    const QRgb panelColour = image.pixel(300, height / 2);
    EXPECT_EQ(qAlpha(panelColour), 163);
    EXPECT_EQ(qRed(panelColour) | qGreen(panelColour) | qBlue(panelColour), 0);
    const QRect text = WhiteArea(image);
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), 50);
    EXPECT_LE(text.right(), 50 + metrics.horizontalAdvance("42"));
    EXPECT_GE(text.top(), 20);
    EXPECT_LT(text.bottom(), height - 20);
}

TEST_F(LargeType, PanelRefusesAnEmptyFrame)
{
    LargeTypeWindow panel;
    EXPECT_NE(panel.Create(80, 0, 0, 100), 0);
    EXPECT_NE(panel.Create(80, 0, 100, -1), 0);
    // A refused frame leaves the panel usable: the same object then accepts a valid one.
    EXPECT_EQ(panel.Create(80, 0, 100, 100), 0);
}

TEST_F(LargeType, ClickClosesThePanel)
{
    Globals::LargeType("112");
    // QPointer turns null when its object is destroyed, so the check at the end proves deletion
    // and not merely hiding.
    QPointer<LargeTypeWindow> panel = Globals::ltWindow;
    ASSERT_TRUE(panel && panel->isVisible());

    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 20));
    ProcessDeferredDeletes();

    EXPECT_TRUE(panel.isNull());
}

TEST_F(LargeType, TextIsSetInTheLargestFittingSizeOnAPanelAcrossTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString text = "+49 30 1234 5678 90";

    Globals::LargeType(text);

    LargeTypeWindow* panel = Globals::ltWindow;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isActiveWindow()) << "the panel leaves the focus where it was";
    EXPECT_EQ(panel->Text(), text);
    const qint32 size = panel->TextSize();
    // The 260 are 80 outside the panel and 50 inside it, on both sides.
    const qint32 room = screen.width() - 260;
    EXPECT_LE(WidthAt(text, size), room);
    // At 200 there is no larger step, and the next check, that size + 10 is too wide, would prove
    // nothing about the choice.
    EXPECT_LT(size, 200) << "the text is meant to need a smaller size on this screen";
    EXPECT_GT(WidthAt(text, size + 10), room);
    const int lineHeight = QFontMetrics(LargeTypeWindow::Font(size)).height();
    // The frame is worked out from the screen's size alone, so the origin of the available area is
    // added to it.
    EXPECT_EQ(panel->geometry(),
              QRect(screen.left() + 80, screen.top() + (screen.height() - lineHeight - 40) / 2,
                    screen.width() - 160, lineHeight + 40));
}

TEST_F(LargeType, NewPanelReplacesThePreviousOne)
{
    Globals::LargeType("112");
    QPointer<LargeTypeWindow> first = Globals::ltWindow;
    Globals::LargeType("110");
    ProcessDeferredDeletes();

    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(Globals::ltWindow);
    EXPECT_EQ(Globals::ltWindow->Text(), "110");
    EXPECT_TRUE(Globals::ltWindow->isVisible());
}

TEST(WindowOpeners, EachCallOpensItsWindowForTheNumberAndReturns)
{
    // The handlers below capture a local list by reference, so the saved set has to be put back
    // before the test returns.
    const SubsystemServices saved = SubsystemServices::Current();
    QStringList opened;
    SubsystemServices::Current().OpenicalScheduleWD = [&](const QString& name, const QString& number) {
        opened << "ical " + name + " " + number;
    };
    SubsystemServices::Current().OpenSMSsendWD = [&](const QString& name, const QString& number) {
        opened << "sms " + name + " " + number;
    };

    Globals::ShowiCalEvent("Ann Lee", "0170 1");
    Globals::SendSMS("Ann Lee", "0170 1");
    Globals::ShowiCalEvent("Bo", "112");

    EXPECT_EQ(opened, QStringList({"ical Ann Lee 0170 1", "sms Ann Lee 0170 1", "ical Bo 112"}));

    SubsystemServices::Current().OpenSMSsendWD = [](const QString&, const QString&) {
        throw NilObjectException();
    };
    try {
        Globals::SendSMS("Bo", "112");
        ADD_FAILURE() << "no error";
    } catch (ErrorException& error) {
        // The handler's exception passes through the opener, which adds its own name to the
        // history on the way.
        EXPECT_EQ(error.History(), "Error occurred on: Globals.SendSMS\n");
    }
    SubsystemServices::Current() = saved;
}
