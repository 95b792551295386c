#include "toolkit/MiddleElidedPopup.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString LongName = QStringLiteral("/dev/serial/by-id/usb-Conexant_USB_Modem_24680151-if00");
const QString Help = QStringLiteral("Select the serial port to use for dialing.");

} // namespace

// A name too long for the pop-up shows its start and end around "…" within the pop-up,
// whole in the tool tip (before the help), the accessible description and the open list;
// a name that fits shows whole with the help alone.
TEST(MiddleElidedPopup, ALongNameIsCutInTheMiddleAndShownWholeElsewhere)
{
    QWidget window;
    auto* popup = new MiddleElidedPopup(&window);
    popup->SetHelp(Help);
    popup->setGeometry(10, 10, 274, 20);
    popup->addItem(QStringLiteral("Use speaker"));
    popup->addItem(LongName);
    window.resize(300, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(popup->ShownText(), "Use speaker");
    EXPECT_EQ(popup->toolTip(), Help);
    EXPECT_TRUE(popup->accessibleDescription().isEmpty());

    popup->setCurrentIndex(1);
    const QString shown = popup->ShownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/dev/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("-if00")) << shown.toStdString();
    EXPECT_LT(popup->fontMetrics().horizontalAdvance(shown), popup->width());
    EXPECT_EQ(popup->toolTip(), LongName + "\n\n" + Help);
    EXPECT_EQ(popup->accessibleDescription(), LongName);

    popup->showPopup();
    QAbstractItemView* list = popup->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(LongName));
    popup->hidePopup();

    // Chosen under a signal blocker, as a window fills its pop-up: the next paint catches up.
    {
        const QSignalBlocker blocker(popup);
        popup->setCurrentIndex(0);
    }
    popup->repaint();
    EXPECT_EQ(popup->toolTip(), Help);
    EXPECT_TRUE(popup->accessibleDescription().isEmpty());
}
