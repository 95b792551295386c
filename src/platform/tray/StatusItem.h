#pragma once

#include <QIcon>
#include <functional>
#include <memory>

class QMenu;

// The program's item in the menu bar (on this platform, the system tray): an image, an
// alternate image shown while the item is highlighted (its menu open), and a menu.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // The desktop can show a status item at all, as far as is known now: the answer is
    // kept from what the desktop announces, never asked for on the spot.
    virtual bool Available() const = 0;
    // Runs handler whenever Available() changes, so that what found no tray can be done
    // again once one comes (it is also known only a moment after start).
    virtual void WhenAvailabilityChanges(std::function<void()> handler) = 0;
    // Runs handler once Available() is no longer a guess: at once, or when the desktop's panel
    // first answers.
    virtual void WhenAvailabilityKnown(std::function<void()> handler) { handler(); }
    // Runs handler whenever the desktop's panel asks about the menu before it shows it itself:
    // a panel may tell no more than that (Xfce's), so the menu's aboutToShow does not come.
    virtual void WhenMenuAsked(std::function<void()> handler) { (void)handler; }
    // The item stands in the menu bar: from Show until Close.
    virtual bool InMenuBar() const = 0;
    // Puts the item in the menu bar; the tray decides its size.
    virtual void Show() = 0;
    // Takes the item out of the menu bar and releases its menu.
    virtual void Close() = 0;

    virtual QMenu* Menu() const = 0;
    // Takes ownership of menu; the previous menu is released once the event that is being
    // handled (perhaps one of its own items) is over.
    virtual void SetMenu(QMenu* menu) = 0;

    virtual QIcon Image() const = 0;
    virtual void SetImage(const QIcon& image) = 0;
    virtual QIcon AlternateImage() const = 0;
    virtual void SetAlternateImage(const QIcon& image) = 0;
    // With highlight mode on, the alternate image shows while the menu is open.
    virtual bool HighlightMode() const = 0;
    virtual void SetHighlightMode(bool on) = 0;

    // The desktop's panel shows the menu itself (it reads it over D-Bus), paying for every
    // item a submenu holds; an X11 tray shows Telvanta's own menu.
    virtual bool PanelShowsMenu() const { return false; }
    // A submenu inside a submenu gets room to show its items. GNOME Shell's gives it none
    // once the outer submenu scrolls, which it does for any that does not fit the screen.
    virtual bool PanelShowsNestedSubmenus() const { return true; }

    // The status item of this desktop.
    static std::unique_ptr<StatusItem> Make();
};
