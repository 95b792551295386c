/*
 * Keeps a map of a tray menu's items, filled from com.canonical.dbusmenu replies and signals, and
 * drives the menu as two kinds of panel do. The GNOME one fetches the whole tree, the KDE one a
 * level at a time. A LayoutUpdated signal only marks the menu dirty; Settle then has the subclass
 * read it again through LayoutChanged, while property updates go into the map at once. Attach
 * comes first, since the map is empty until a layout has been read.
 */
#include "support/StandInPanels.h"

#include "support/DBusMenuLabels.h"
#include "support/DBusMenuLayout.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSet>
#include <QSignalSpy>
#include <algorithm>
#include <functional>

namespace {

constexpr int WaitMs = 10000;
const QString Interface = QStringLiteral("com.canonical.dbusmenu");

// Each item's properties of an array of (id, properties), as GetGroupProperties answers and
// ItemsPropertiesUpdated tells them.
void ForEachItem(const QDBusArgument& array, const std::function<void(int, const QVariantMap&)>& take)
{
    array.beginArray();
    while (!array.atEnd()) {
        int id = 0;
        QVariantMap properties;
        array.beginStructure();
        array >> id >> properties;
        array.endStructure();
        take(id, properties);
    }
    array.endArray();
}

// Takes one wrapping off a value that came as a D-Bus variant, so that toString and toBool see the
// value itself.
QVariant Plain(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

bool Shows(const StandInPanel::Item& item)
{
    // A property that is absent stands for its default, so an item sent without "visible" shows.
    return item.properties.value("visible", true).toBool() && item.properties.value("type").toString() != "separator";
}

} // namespace

StandInPanel::StandInPanel(const QString& busAddress, const QString& service, const QString& path, const QString& name)
    : service(service), path(path), name(name)
{
    // Qt keeps connections by name: two living panels of one name would share a connection, so
    // each needs its own.
    bus = QDBusConnection::connectToBus(busAddress, name);
    bus.connect(service, path, Interface, "LayoutUpdated", this, SLOT(OnLayoutUpdated(uint, int)));
    bus.connect(service, path, Interface, "ItemsPropertiesUpdated", this, SLOT(OnPropertiesUpdated(QDBusMessage)));
}

StandInPanel::~StandInPanel()
{
    // The signals are let go before the connection closes and this panel goes, not left for the
    // connection's thread to find as the panel is destroyed.
    bus.disconnect(service, path, Interface, "LayoutUpdated", this, SLOT(OnLayoutUpdated(uint, int)));
    bus.disconnect(service, path, Interface, "ItemsPropertiesUpdated", this, SLOT(OnPropertiesUpdated(QDBusMessage)));
    QDBusConnection::disconnectFromBus(name);
}

QDBusMessage StandInPanel::Call(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, Interface, method);
    call.setArguments(arguments);
    // Without blocking the event loop, which serves the program's side meanwhile.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, WaitMs));
    // A call that fails or times out gives a message that is not a ReplyMessage; the layout
    // readers test for that type.
    if (!watcher.isFinished()) {
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        finished.wait(WaitMs);
    }
    return watcher.reply();
}

void StandInPanel::Event(int id, const QString& event)
{
    // The event's data must travel as a D-Bus variant and its time as an unsigned number, hence
    // QDBusVariant and 0u.
    Call("Event", {id, event, QVariant::fromValue(QDBusVariant(0)), 0u});
}

void StandInPanel::Click(int id) { Event(id, "clicked"); }

void StandInPanel::Close(int id)
{
    // Marked closed before the calls below, which run the event loop: a layout read meanwhile then
    // treats the submenu as closed.
    if (items.contains(id))
        items[id].open = false;
    Event(id, "closed");
    Settle();
}

void StandInPanel::Settle()
{
    // A call answered after the program's turn is over: what it told by then has come in.
    for (int round = 0; round < 100; ++round) {
        Call("GetProperty", {0, "children-display"});
        if (!dirty)
            return;
        // Cleared before the reading, whose calls let signals in: a change told meanwhile sets it
        // again and gets another round. The limit on rounds ends the loop for a program that tells
        // a change at every read.
        dirty = false;
        LayoutChanged(std::exchange(dirtyParents, {}));
    }
}

void StandInPanel::OnLayoutUpdated(uint, int parent)
{
    ++layoutUpdates;
    toldParents.append(parent);
    // A set, so a parent told twice is read once a round. Parents 0, 5, 5 leave three entries in
    // toldParents but only 0 and 5 here.
    dirtyParents.insert(parent);
    dirty = true;
}

void StandInPanel::OnPropertiesUpdated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2)
        return;
    ForEachItem(arguments.at(0).value<QDBusArgument>(), [this](int id, const QVariantMap& properties) {
        // Items not held are passed over, as TakeProperty would otherwise create them.
        if (!items.contains(id))
            return;
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            TakeProperty(id, it.key(), Plain(it.value()));
    });
    const QDBusArgument removed = arguments.at(1).value<QDBusArgument>();
    removed.beginArray();
    while (!removed.atEnd()) {
        int id = 0;
        QStringList names;
        removed.beginStructure();
        removed >> id >> names;
        removed.endStructure();
        for (const QString& property : names) {
            // With the entry gone, readers fall back to the default: an item hidden by "visible"
            // shows again.
            if (items.contains(id))
                items[id].properties.remove(property);
        }
    }
    removed.endArray();
}

void StandInPanel::TakeProperty(int id, const QString& property, const QVariant& value)
{
    // Creates the item if it is not held yet, which TakeLayout relies on. The seen entry outlives
    // the item, with its latest label.
    items[id].properties.insert(property, value);
    if (property == "label")
        seen.insert(id, PanelShows(value.toString()));
}

// Takes the layout into items: an item held already takes the properties the layout carries,
// a new one is made with them. Gives the new ones.
QList<int> StandInPanel::TakeLayout(const QDBusMessage& reply)
{
    QList<int> made;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return made;
    // Goes depth first, so children stand before their parent in made. A failed reply never gets
    // here and leaves the items as they were.
    const std::function<void(const DBusMenuLayoutItem&)> take = [&](const DBusMenuLayoutItem& node) {
        QList<int> children;
        for (const DBusMenuLayoutItem& child : node.children) {
            take(child);
            children.append(child.id);
        }
        // Asked before TakeProperty runs, since that creates the item and would hide that it is
        // new.
        if (!items.contains(node.id))
            made.append(node.id);
        // A new item is made closed: the panel's rule for an item held takes it as it is.
        for (auto it = node.properties.cbegin(); it != node.properties.cend(); ++it)
            TakeProperty(node.id, it.key(), Plain(it.value()));
        items[node.id].children = children;
    };
    take(ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>()));
    return made;
}

void StandInPanel::ReadGroupProperties(const QList<int>& ids)
{
    // An empty list of ids would ask the program for every item, not for none.
    if (ids.isEmpty())
        return;
    const QDBusMessage reply = Call("GetGroupProperties", {QVariant::fromValue(ids), QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    ForEachItem(reply.arguments().first().value<QDBusArgument>(), [this](int id, const QVariantMap& properties) {
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            TakeProperty(id, it.key(), Plain(it.value()));
    });
}

void StandInPanel::DropUnreached()
{
    QSet<int> reached;
    const std::function<void(int)> reach = [&](int id) {
        reached.insert(id);
        for (const int child : items.value(id).children)
            reach(child);
    };
    // The top menu is item 0; whatever its children lists do not lead to is erased.
    reach(0);
    for (auto it = items.begin(); it != items.end();)
        it = reached.contains(it.key()) ? std::next(it) : items.erase(it);
}

int StandInPanel::Find(const QString& label, int parent) const
{
    const auto found = items.constFind(parent);
    if (found == items.cend())
        return 0;
    for (const int child : found->children) {
        if (PanelShows(items.value(child).properties.value("label").toString()) == label)
            return child;
    }
    // 0 can mean "not found" because the top menu is nobody's child. Unlike Labels, the search
    // also finds hidden items.
    return 0;
}

QStringList StandInPanel::Labels(int id) const
{
    QStringList labels;
    for (const int child : items.value(id).children) {
        const Item& item = items.find(child).value();
        if (Shows(item))
            labels.append(PanelShows(item.properties.value("label").toString()));
    }
    return labels;
}

GnomeStandInPanel::GnomeStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : StandInPanel(busAddress, service, path, "stand-in-gnome-panel")
{
}

void GnomeStandInPanel::Attach()
{
    FetchWhole();
    Call("AboutToShow", {0});
    Settle();
    // The user opens the top menu.
    Event(0, "opened");
    Call("AboutToShow", {0});
    Settle();
}

void GnomeStandInPanel::FetchWhole()
{
    // Depth -1 asks for the whole tree. Labels are not among the named properties, so new items
    // get theirs from ReadGroupProperties, and a held item's new label is expected through
    // ItemsPropertiesUpdated.
    const QDBusMessage reply = Call("GetLayout", {0, -1, QStringList{"type", "children-display"}});
    const QList<int> made = TakeLayout(reply);
    DropUnreached();
    ReadGroupProperties(made);
}

bool GnomeStandInPanel::Open(int id)
{
    if (!items.contains(id) || items[id].properties.value("children-display").toString() != "submenu")
        return false;
    if (!Reachable(id) || RoomOf(id) <= 0)
        return false;
    bool shows = false;
    for (const int child : items[id].children)
        shows = shows || Shows(items.value(child));
    if (!shows)
        return false;
    items[id].open = true;
    // Settled once, from the rows held now. With 20 screen rows and 12 in the top menu, a submenu
    // of 10 scrolls (22 > 20); one with a single placeholder does not (13), even if it grows
    // later.
    if (ParentOf(id) == 0)
        m_scrolls[id] = Rows(0) + Rows(id) > screenRows;
    Event(id, "opened");
    const QDBusMessage reply = Call("AboutToShow", {id});
    // No parent is named here, which is enough because LayoutChanged reads the whole menu anyway.
    if (reply.arguments().value(0).toBool())
        dirty = true;
    Settle();
    // Looked up again, because Settle may have dropped the item or made it anew, closed.
    return items.contains(id) && items[id].open;
}

int GnomeStandInPanel::ParentOf(int id) const
{
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it->children.contains(id))
            return it.key();
    }
    // The top menu itself also gets -1, which ends the walks up the tree.
    return -1;
}

int GnomeStandInPanel::Rows(int id) const
{
    int rows = 0;
    for (const int child : items.value(id).children) {
        if (items.value(child).properties.value("visible", true).toBool())
            ++rows;
    }
    return rows;
}

int GnomeStandInPanel::TopRows() const { return Rows(0); }

int GnomeStandInPanel::RoomOf(int id) const
{
    // The submenus it stands in, and the top menu, take their rows first.
    int room = screenRows;
    // Takes off each outer menu's rows, up to and including the top menu's. With 20 screen rows,
    // 12 in the top menu and 3 in a submenu, a submenu nested in that one gets 20 - 3 - 12 = 5.
    for (int outer = ParentOf(id); outer >= 0; outer = outer == 0 ? -1 : ParentOf(outer))
        room -= Rows(outer);
    return std::max(0, room);
}

bool GnomeStandInPanel::Reachable(int id) const
{
    const int parent = ParentOf(id);
    if (parent < 0)
        return false;
    // Counts the visible rows above the item, so the first one is row 0 and hidden items take
    // none.
    const auto rowIn = [this](int menu, int item) {
        int row = 0;
        for (const int child : items.value(menu).children) {
            if (child == item)
                return row;
            if (items.value(child).properties.value("visible", true).toBool())
                ++row;
        }
        return -1;
    };
    if (parent == 0)
        return rowIn(0, id) >= 0 && rowIn(0, id) < screenRows;
    // Every menu on the way up must be open, have room and be reachable itself.
    if (!items.value(parent).open || RoomOf(parent) <= 0 || !Reachable(parent))
        return false;
    // Only submenus directly in the top menu have a recorded scroll state; inside deeper ones, or
    // with none recorded, the item counts as reachable.
    if (ParentOf(parent) != 0 || m_scrolls.value(parent, true))
        return true;
    // Laid out whole below its item, in the top menu's rows.
    return rowIn(0, parent) + 1 + rowIn(parent, id) < screenRows;
}

void GnomeStandInPanel::TakeProperty(int id, const QString& property, const QVariant& value)
{
    StandInPanel::TakeProperty(id, property, value);
    if (property != "type" && property != "children-display")
        return;
    // Made anew, closed.
    Item& item = items[id];
    // A layout carrying both properties counts one rebuild: the first closes the item and the
    // second finds it closed. The flag falls before Event, which runs the event loop.
    if (item.open) {
        ++item.closedByRebuild;
        item.open = false;
        Event(id, "closed");
    }
}

void GnomeStandInPanel::LayoutChanged(const QSet<int>&) { FetchWhole(); }

KdeStandInPanel::KdeStandInPanel(const QString& busAddress, const QString& service, const QString& path)
    : KdeStandInPanel(busAddress, service, path, "stand-in-kde-panel")
{
}

KdeStandInPanel::KdeStandInPanel(const QString& busAddress, const QString& service, const QString& path,
                                 const QString& name)
    : StandInPanel(busAddress, service, path, name)
{
}

void KdeStandInPanel::Attach()
{
    // Told before the level is read, so that the program can fill the menu first.
    Call("AboutToShow", {0});
    FetchLevel(0);
    Event(0, "opened");
    Settle();
}

void KdeStandInPanel::FetchLevel(int parent)
{
    // Depth 1 gives the direct children only; a submenu's own items wait until it is opened.
    const QDBusMessage reply = Call("GetLayout", {parent, 1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return;
    // Every property read: a level's items hold what they were sent.
    const DBusMenuLayoutItem node = ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>());
    QList<int> children;
    for (const DBusMenuLayoutItem& child : node.children) {
        Item& item = items[child.id];
        // Cleared first, so a property the program no longer sends does not linger. Whether the
        // item is open is kept.
        item.properties.clear();
        for (auto it = child.properties.cbegin(); it != child.properties.cend(); ++it)
            TakeProperty(child.id, it.key(), Plain(it.value()));
        children.append(child.id);
    }
    // An item that left the level is no longer listed here but stays in items, so Holds still
    // finds it.
    items[parent].children = children;
}

bool KdeStandInPanel::Open(int id)
{
    if (!items.contains(id) || items[id].properties.value("children-display").toString() != "submenu")
        return false;
    // The answer is not needed, as the level is read either way.
    Call("AboutToShow", {id});
    FetchLevel(id);
    items[id].open = true;
    Event(id, "opened");
    Settle();
    return true;
}

void KdeStandInPanel::LayoutChanged(const QSet<int>& parents)
{
    // A submenu that does not show is read when it is next about to.
    for (const int parent : parents) {
        // The top menu is named apart because its open flag is never set. Of parents 0 and 7 with
        // 7 closed, only 0 is read.
        if (parent == 0 || (items.contains(parent) && items[parent].open))
            FetchLevel(parent);
    }
}
