#pragma once

#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

// Checks that window shows the application's menu bar above its content area "Content" of
// contentSize and is exactly as large as both. Reports without returning early, so that a
// window only its buttons close is still closed by the test after a failed check.
inline void ExpectMenuBarAboveContent(const QWidget& window, const QSize& contentSize)
{
    const auto* menuBar = window.findChild<QMenuBar*>();
    const auto* content = window.findChild<QWidget*>(QStringLiteral("Content"));
    EXPECT_TRUE(menuBar && content) << "the application's menu bar above the content";
    if (!menuBar || !content)
        return;
    EXPECT_EQ(content->size(), contentSize);
    EXPECT_EQ(content->y(), menuBar->height()) << "the content lies under the bar";
    EXPECT_EQ(window.size(), contentSize + QSize(0, menuBar->height()));
}
