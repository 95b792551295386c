#pragma once

#include <QAction>
#include <QString>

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
    // The title as given; text() holds it escaped and perhaps shortened.
    const QString& Title() const { return m_title; }

    // The identity of the item's location. The list may have changed since the item was
    // made: the location is found by it, wherever it stands now. Empty: by the tag alone.
    QString identity;

    // Takes the title and identity of newer, the item of the same location in a submenu
    // built since; the tag, texts and states are the menu's to bring over.
    void TakeValuesOf(const MyLocCocoaMenuItemMBS& newer);

    // What choosing the item does (also run by its triggered signal).
    void Event_Action();

private:
    // The location's index now; -1 where it is gone.
    qint32 IndexNow() const;

    QString m_title;
};
