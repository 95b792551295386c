#pragma once

#include <QAction>

// An item of the status menu's Location submenu, or the "Location" item that opens it.
// Its tag (in QAction::data) is the location's index in Preferences.Locations, -1 for the
// "Location" item; the current location's item is checked. Choosing another location's
// item makes that location current and moves the check marks of the status menu and of
// the Phone Book window's Location drop-down to it.
class MyLocCocoaMenuItemMBS : public QAction {
    Q_OBJECT
public:
    MyLocCocoaMenuItemMBS(const QString& title, qint32 tag, QObject* parent = nullptr);

    qint32 tag() const;

    // What choosing the item does (also run by its triggered signal).
    void Event_Action();
};
