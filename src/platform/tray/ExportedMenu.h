#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class QAction;
class QDBusArgument;
class QMenu;
struct DBusMenuLayoutNode;

// The status menu as a panel that shows it itself reads it over D-Bus (com.canonical.dbusmenu:
// GNOME's AppIndicator extension, KDE Plasma, the libdbusmenu panels of Xfce and MATE), served
// straight from the menu and its submenus. Item texts are written for that route
// (DBusMenuText); the menu keeps its texts for the screen.
//
// What the panels do decides how: GNOME's extension reads the whole menu after every change,
// never opens a submenu that holds no items, and rebuilds (so closes) an item each time it is
// sent that item's "type" or "children-display". So:
// - a submenu is never handed over without items: one still to be filled (the status menu fills
//   its groups, letters and cards of several numbers when first about to show), and one the
//   user closed, hold a placeholder item until they open; a closed submenu of thousands of
//   contacts is then not sent at every look;
// - a change to a submenu's items is told once per submenu and turn of the event loop
//   (LayoutUpdated), and the item holding it is sent again only what changed of its own;
// - a panel that reads the whole menu naming the properties it wants is not sent an item's
//   "type" and "children-display" again while they are what it read last time;
// - every item keeps one number for the program's whole run and no other item ever gets it, so
//   a click the panel tells from a layout read before a change reaches the item it showed.
class ExportedMenu : public QDBusVirtualObject {
    Q_OBJECT
public:
    ExportedMenu();
    ~ExportedMenu() override;

    // Serves menu, which stays the caller's; null serves an empty menu.
    void SetSource(QMenu* menu);
    // Serves the menu at path on bus; false where the path is taken.
    bool Register(const QDBusConnection& bus, const QString& path);
    void Unregister();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // An item and, as many levels down as asked, its children, as GetLayout sends them: written
    // as the reply is marshalled.
    void WriteLayout(QDBusArgument& out, const DBusMenuLayoutNode& node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MenuState {
        bool open = false;
        // Shows its placeholder rather than its items: a large one closed, or never filled.
        bool collapsed = false;
        // The items it made when asked to fill itself before an opening; -1 where not asked.
        qsizetype filledAhead = -1;
    };

    int IdOf(QAction* action);
    QAction* ActionOf(int id) const;
    bool Knows(int id) const;
    QMenu* MenuOf(int id) const;
    int HolderId(const QMenu* menu);
    MenuState& StateOf(QMenu* menu);
    QList<int> ChildIds(int id);
    QVariantMap Properties(int id);
    QVariantMap Told(int id);
    void Watch(QMenu* menu);
    void Release();
    void Forget(QObject* object);

    void FillAhead();
    bool Open(int id);
    void Close(int id);
    void Event(int id, const QString& event);
    bool AboutToShow(int id);

    void Changed(int parent);
    void PropertiesChanged(QAction* action);
    void Flush();
    bool TakeLayoutChange(int parent);

    void Reply(const QDBusMessage& message, const QList<QVariant>& arguments);
    void Signal(const QString& member, const QList<QVariant>& arguments);

    // Let go as it is destroyed (SetSource).
    QMenu* m_source = nullptr;
    QDBusConnection m_bus{QString()};
    QString m_path;
    uint m_revision = 1;
    int m_nextId = 1;
    QHash<const QObject*, int> m_ids;           // items and placeholders (keyed by their holders)
    QHash<int, QPointer<QAction>> m_actions;     // the items by number
    QHash<int, int> m_placeholders;              // placeholder number -> the holding item's number
    QHash<const QObject*, int> m_placeholderOf;  // holding item -> its placeholder's number
    QHash<const QObject*, MenuState> m_menus;    // the menus watched
    QHash<const QObject*, QPointer<QMenu>> m_held; // the submenu each holding item held when last seen
    QHash<int, QVariantMap> m_told;              // each item's properties as last sent
    QHash<int, QList<int>> m_sentChildren;       // each item's children as last sent
    // The structure ("type", "children-display") each panel read in its last whole fetch.
    QHash<QString, QHash<int, QVariantMap>> m_structureRead;
    QStringList m_readers;
    QSet<int> m_changedLayouts;
    QHash<int, QVariantMap> m_changedProperties;
    QHash<int, QStringList> m_removedProperties;
    QTimer m_flush;
};
