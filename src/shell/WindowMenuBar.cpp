#include "shell/WindowMenuBar.h"

#include "shell/Menu.h"
#include "shell/MenuBarRenderer.h"

#include <QMenuBar>
#include <QVBoxLayout>

WindowMenuBar::Frame WindowMenuBar::Install(QWidget& window)
{
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* menuBar = new QMenuBar(&window);
    // In the window, also where the desktop offers a global menu bar.
    menuBar->setNativeMenuBar(false);
    new MenuBarRenderer(Menu::Shared(), menuBar);
    column->setMenuBar(menuBar);
    return {menuBar, column};
}

WindowMenuBar::FixedFrame WindowMenuBar::InstallFixed(QWidget& window, const QSize& contentSize)
{
    const Frame frame = Install(window);
    frame.column->setSizeConstraint(QLayout::SetFixedSize);
    auto* content = new QWidget(&window);
    content->setFixedSize(contentSize);
    frame.column->addWidget(content);
    return {frame.menuBar, content};
}
