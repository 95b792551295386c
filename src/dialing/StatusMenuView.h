#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// One recent call of the status menu's Recent Calls submenu, with the values the menu's
// action reads back when the item is picked.
struct RecentCallMenuItem {
    QString title;
    QIcon image; // one icon for every call of its kind; null for a kind that has no picture
    bool enabled = true;
    qint32 tag = 0;
    QString PhoneNumber;
    QString personID;

    friend bool operator==(const RecentCallMenuItem& a, const RecentCallMenuItem& b)
    {
        return a.title == b.title && a.image.cacheKey() == b.image.cacheKey() && a.enabled == b.enabled
               && a.tag == b.tag && a.PhoneNumber == b.PhoneNumber && a.personID == b.personID;
    }
};

// What call control and its feedback ask of the menu-bar status item and its menu. The
// status item registers itself when it is made and unregisters before it goes; Current()
// is null while there is none.
class StatusMenuView {
public:
    virtual ~StatusMenuView() = default;

    static StatusMenuView* Current();
    static void SetCurrent(StatusMenuView* menu);

    // The item is in the menu bar.
    virtual bool Available() const = 0;

    // The item's picture, and the one shown while it is highlighted.
    virtual void SetImages(const QIcon& image, const QIcon& alternateImage) = 0;

    // The "Hang up" item, which exists once the menu has been built.
    virtual bool HangUpMenuExists() const = 0;
    virtual bool HangUpMenuEnabled() const = 0;
    virtual void SetHangUpMenuEnabled(bool enabled) = 0;

    // The "Recent Calls" item, which the menu has only when it shows recent calls.
    virtual bool RecentCallsMenuExists() const = 0;
    // Replaces its submenu: the items, a separator, and "Clear List" enabled or not.
    virtual void SetRecentCallsSubmenu(const QList<RecentCallMenuItem>& items,
                                       bool clearListEnabled) = 0;
};
