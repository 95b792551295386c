#pragma once

#include <QMenu>
#include <functional>

// Fills menu once, when it is first about to show: a large address book costs the menu only
// what the user opens. The tray hosts announce a submenu before they show it.
inline void FillWhenShown(QMenu* menu, std::function<void(QMenu&)> fill)
{
    QObject::connect(
        menu, &QMenu::aboutToShow, menu, [menu, fill = std::move(fill)] { fill(*menu); }, Qt::SingleShotConnection);
}
