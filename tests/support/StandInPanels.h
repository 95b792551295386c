#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

// Panels that show a program's tray menu themselves, reading it over D-Bus
// (com.canonical.dbusmenu) as the real ones do, on a connection of their own. Each keeps what
// it holds of the menu: items by number, with their properties and children.
class StandInPanel : public QObject {
    Q_OBJECT
public:
    struct Item {
        QVariantMap properties;
        QList<int> children;
        bool open = false;
        int closedByRebuild = 0; // GNOME's: times the panel made the item anew while it was open
    };

    StandInPanel(const QString& busAddress, const QString& service, const QString& path, const QString& name);
    ~StandInPanel() override;

    // Reads the menu as the panel first does when it takes the item.
    virtual void Attach() = 0;
    // A click on the submenu's item: false where the panel does not open it.
    virtual bool Open(int id) = 0;
    virtual void Close(int id);
    // A click on an item, as the panel tells it.
    void Click(int id);
    // Lets the program tell what it changed, and the panel read it as it does.
    void Settle();

    // The number of the first item labelled label (as the panel shows it) under parent.
    virtual int Find(const QString& label, int parent = 0) const;
    // The labels of the items under id that show, as the panel shows them.
    virtual QStringList Labels(int id) const;
    bool Holds(int id) const { return items.contains(id); }
    // Whether the panel holds id as an item that opens a submenu.
    bool HoldsSubmenu(int id) const
    {
        return items.contains(id) && items.value(id).properties.value("children-display").toString() == "submenu";
    }
    const Item& ItemOf(int id) const { return items.find(id).value(); }

    QHash<int, Item> items;
    int layoutUpdates = 0;
    // The parent each LayoutUpdated named, in order.
    QList<int> toldParents;
    // Every number the panel was ever given, and for what label.
    QHash<int, QString> seen;

protected:
    QDBusMessage Call(const QString& method, const QList<QVariant>& arguments);
    void Event(int id, const QString& event);
    // Takes a layout reply into items; the panel's own rule for an item already held.
    virtual void TakeProperty(int id, const QString& name, const QVariant& value);
    QList<int> TakeLayout(const QDBusMessage& reply);
    void ReadGroupProperties(const QList<int>& ids);
    // Drops the items no longer reached from the top menu.
    void DropUnreached();
    virtual void LayoutChanged(const QSet<int>& parents) = 0;

    QDBusConnection bus{QString()};
    QString service;
    QString path;
    QString name;
    bool dirty = false;
    QSet<int> dirtyParents;

private slots:
    void OnLayoutUpdated(uint revision, int parent);
    void OnPropertiesUpdated(const QDBusMessage& message);
};

// GNOME's AppIndicator extension: reads the whole menu, naming "type" and "children-display",
// after every LayoutUpdated and an AboutToShow answered true, asks for all properties of new
// items, never opens a submenu without items that show, sends "opened" then AboutToShow as one
// opens, and makes an item anew (closing it) whenever it is sent its "type" or
// "children-display", changed or not. Its shell lays the menu out in screenRows rows (an item
// or a separator each): the top menu does not scroll, so what lies below them cannot be
// reached; a submenu opens inside it with the rows that the top menu and the submenus it stands
// in leave, and scrolls through them; with none left it opens with no room, and nothing in it
// can be clicked. Whether a submenu scrolls is settled as it opens: one that held few items
// then (a placeholder) does not, and the items that come later stand below it in the top
// menu's rows, where those below the last row cannot be reached.
class GnomeStandInPanel : public StandInPanel {
public:
    GnomeStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    // False also where the item cannot be reached or the submenu would get no room.
    bool Open(int id) override;

    // The rows an opened submenu's view gets, as its item stands now: 0 where it gets none.
    int RoomOf(int id) const;
    // A click reaches the item: it stands within the top menu's rows, or in an opened submenu
    // that has room (scrolled to it where need be).
    bool Reachable(int id) const;
    // The rows the top menu takes, and its items that show.
    int TopRows() const;

    int screenRows = 20;

protected:
    void TakeProperty(int id, const QString& name, const QVariant& value) override;
    void LayoutChanged(const QSet<int>& parents) override;

private:
    void FetchWhole();
    int ParentOf(int id) const;
    // The top menu's submenus opened, and whether each scrolls.
    QHash<int, bool> m_scrolls;
    // The rows the items of id take where they show, separators included.
    int Rows(int id) const;
};

// KDE Plasma's and libdbusmenu's panels: AboutToShow before a submenu shows, then its level
// read with every property; a LayoutUpdated has the level it names read again.
class KdeStandInPanel : public StandInPanel {
public:
    KdeStandInPanel(const QString& busAddress, const QString& service, const QString& path);
    void Attach() override;
    bool Open(int id) override;

protected:
    KdeStandInPanel(const QString& busAddress, const QString& service, const QString& path, const QString& name);
    void LayoutChanged(const QSet<int>& parents) override;
    void FetchLevel(int parent);
};
