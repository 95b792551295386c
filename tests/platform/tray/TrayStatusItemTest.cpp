#include "platform/TrayStatusItem.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QIcon Filled(Qt::GlobalColor colour)
{
    QPixmap pixmap(20, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

qint64 ShownIcon(const TrayStatusItem& item) { return item.findChild<QSystemTrayIcon*>()->icon().cacheKey(); }

} // namespace

TEST(TrayStatusItem, AlternateImageShowsWhileTheMenuIsOpenInHighlightMode)
{
    TrayStatusItem item;
    const QIcon image = Filled(Qt::black);
    const QIcon alternate = Filled(Qt::white);
    item.SetImage(image);
    item.SetAlternateImage(alternate);
    auto* menu = new QMenu;
    item.SetMenu(menu);

    emit menu->aboutToShow();
    EXPECT_EQ(ShownIcon(item), image.cacheKey()) << "highlight mode is off";
    emit menu->aboutToHide();

    item.SetHighlightMode(true);
    emit menu->aboutToShow();
    EXPECT_EQ(ShownIcon(item), alternate.cacheKey());
    // A new frame of the call animation arrives while the menu is open.
    const QIcon nextAlternate = Filled(Qt::gray);
    item.SetAlternateImage(nextAlternate);
    EXPECT_EQ(ShownIcon(item), nextAlternate.cacheKey());
    emit menu->aboutToHide();
    EXPECT_EQ(ShownIcon(item), image.cacheKey());
}

TEST(TrayStatusItem, ReplacedAndClosedMenusAreReleased)
{
    TrayStatusItem item;
    QPointer<QMenu> first = new QMenu;
    item.SetMenu(first);
    item.Show();
    EXPECT_TRUE(item.InMenuBar());

    QPointer<QMenu> second = new QMenu;
    item.SetMenu(second);
    EXPECT_EQ(item.Menu(), second);
    // The old menu may be the one whose item started the rebuild: it goes after the event.
    EXPECT_TRUE(first);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    item.Close();
    EXPECT_FALSE(item.InMenuBar());
    EXPECT_EQ(item.Menu(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

TEST(TrayStatusItem, OffscreenDesktopHasNoTray)
{
    TrayStatusItem item;
    EXPECT_FALSE(item.Available());
}
