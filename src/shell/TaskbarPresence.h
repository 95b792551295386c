#pragma once

#include <QObject>

// Without a Dock icon the program lives in its status menu, and on this platform its
// windows then stay out of the taskbar: while this filter is installed on the application,
// every window and dialog becomes a tool window before it is first shown. Menus, tool
// tips, widgets inside windows and windows that bypass the window manager (the tray
// icon's) are left as they are.
class TaskbarPresence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
