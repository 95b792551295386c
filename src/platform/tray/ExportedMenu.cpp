#include "platform/tray/ExportedMenu.h"

#include "platform/tray/DBusMenuText.h"
#include "platform/tray/DBusReadOnlyProperties.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

// A GetLayout reply as it stood when the question came: the items, each with every property,
// and the properties the panel named, which the thread that sends the reply writes.
struct DBusMenuLayoutRead {
    std::shared_ptr<const ExportedMenu::SentLayout> layout;
    QStringList names;
};
// One item of such a reply and its children, as many levels down as still asked (all where
// negative).
struct DBusMenuLayoutNode {
    const DBusMenuLayoutRead* read = nullptr;
    int id = 0;
    int depth = -1;
};
Q_DECLARE_METATYPE(DBusMenuLayoutNode)

namespace {

// An item's properties, as GetGroupProperties answers and ItemsPropertiesUpdated tells them.
struct ItemProperties {
    int id = 0;
    QVariantMap properties;
};
struct ItemPropertyNames {
    int id = 0;
    QStringList names;
};

} // namespace

Q_DECLARE_METATYPE(ItemProperties)
Q_DECLARE_METATYPE(ItemPropertyNames)

namespace {

const QString Interface = QStringLiteral("com.canonical.dbusmenu");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");
const QString NameOwnerChanged = QStringLiteral("NameOwnerChanged");
const QString Type = QStringLiteral("type");
const QString ChildrenDisplay = QStringLiteral("children-display");
// GNOME Shell settles how an opening submenu is laid out from what it holds at that moment: one
// opened on its placeholder alone runs off the screen once its items come, leaving a submenu
// inside it no room. So the submenus of the top menu and theirs are filled before they open, up
// to this many items in all, and a submenu of up to LargestKeptSubmenu items keeps them while
// closed. Each item costs GNOME Shell about 8 ms as it makes it (README).
constexpr qsizetype FilledAheadItems = 300;
constexpr qsizetype LargestKeptSubmenu = 200;
// Besides those, the submenus opened last that keep their items once closed: what a panel reads
// stays within the top menu, what was filled ahead and these, whatever was opened in a day.
constexpr qsizetype KeptOpened = 3;
// What the submenus of an opening submenu, filled one level ahead, may hold in all: a submenu
// holds no more rows than the screen gives it (about 30 on a 900 px screen), so its submenus
// hold about 30 by 30 at most.
constexpr qsizetype ChildrenAheadItems = 1000;
// What the submenus filled for a panel that never asks one to fill may hold in all: MATE's panel
// builds every item it reads anew at each read, about 0.17 ms of its CPU time each; nearly the
// whole of a book of 10,000 cards kept it busy for good after a sync (README).
constexpr qsizetype ReaderFilledItems = 12000;
// The panels (by bus name) whose ways are kept: a few restarts of the panel.
constexpr qsizetype KeptReaders = 8;
// How long one turn of the event loop fills those submenus before it lets other work in.
constexpr qint64 FillTurnMs = 10;
// How long a layout change waits for an open submenu to close before it is told all the same
// (a panel that went away never tells the close).
constexpr int HeldBackMs = 30000;
// A number out of what panels read at two looks this far apart, its leaving told between them,
// is let go: no panel still shows its item.
constexpr int LetGoMs = 60000;
// The reads a bus name may have waiting to be written: a panel waits for each reply, so only a
// client that asks faster than it reads has more, and is turned away rather than queue the
// replies of every other panel (and the program's end) behind its own.
constexpr int WaitingReads = 4;

QDBusArgument& operator<<(QDBusArgument& out, const ItemProperties& item)
{
    out.beginStructure();
    out << item.id << item.properties;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, ItemProperties& item)
{
    in.beginStructure();
    in >> item.id >> item.properties;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const ItemPropertyNames& item)
{
    out.beginStructure();
    out << item.id << item.names;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, ItemPropertyNames& item)
{
    in.beginStructure();
    in >> item.id >> item.names;
    in.endStructure();
    return in;
}

void RegisterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutNode>();
        qDBusRegisterMetaType<ItemProperties>();
        qDBusRegisterMetaType<QList<ItemProperties>>();
        qDBusRegisterMetaType<ItemPropertyNames>();
        qDBusRegisterMetaType<QList<ItemPropertyNames>>();
        qDBusRegisterMetaType<QList<QStringList>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A key sequence as dbusmenu writes a shortcut: each combination a list of modifiers and a key.
QList<QStringList> Shortcut(const QKeySequence& sequence)
{
    QList<QStringList> shortcut;
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        QStringList keys;
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        if (modifiers & Qt::ControlModifier)
            keys << QStringLiteral("Control");
        if (modifiers & Qt::AltModifier)
            keys << QStringLiteral("Alt");
        if (modifiers & Qt::ShiftModifier)
            keys << QStringLiteral("Shift");
        if (modifiers & Qt::MetaModifier)
            keys << QStringLiteral("Super");
        QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
        if (key == QLatin1String("+"))
            key = QStringLiteral("plus");
        else if (key == QLatin1String("-"))
            key = QStringLiteral("minus");
        keys << key;
        shortcut << keys;
    }
    return shortcut;
}

// A picture without a name among the icons goes as PNG bytes: encoded once per picture.
QByteArray Png(const QIcon& icon)
{
    static QHash<qint64, QByteArray> encoded;
    const auto found = encoded.constFind(icon.cacheKey());
    if (found != encoded.cend())
        return *found;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(16, 16).save(&buffer, "PNG");
    encoded.insert(icon.cacheKey(), png);
    return png;
}

// A watched menu by the key it is kept under.
QMenu* AsMenu(const QObject* key) { return qobject_cast<QMenu*>(const_cast<QObject*>(key)); }

QVariantMap Only(const QVariantMap& properties, const QStringList& names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap only;
    for (const QString& name : names) {
        const auto found = properties.constFind(name);
        if (found != properties.cend())
            only.insert(name, *found);
    }
    return only;
}

const char* IntrospectionXml = R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
    <arg type="i" name="parentId" direction="in"/>
    <arg type="i" name="recursionDepth" direction="in"/>
    <arg type="as" name="propertyNames" direction="in"/>
    <arg type="u" name="revision" direction="out"/>
    <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
    <arg type="ai" name="ids" direction="in"/>
    <arg type="as" name="propertyNames" direction="in"/>
    <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
    <arg type="i" name="id" direction="in"/>
    <arg type="s" name="name" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
    <arg type="i" name="id" direction="in"/>
    <arg type="s" name="eventId" direction="in"/>
    <arg type="v" name="data" direction="in"/>
    <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
    <arg type="a(isvu)" name="events" direction="in"/>
    <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
    <arg type="i" name="id" direction="in"/>
    <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
    <arg type="ai" name="ids" direction="in"/>
    <arg type="ai" name="updatesNeeded" direction="out"/>
    <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
    <arg type="a(ia{sv})" name="updatedProps" direction="out"/>
    <arg type="a(ias)" name="removedProps" direction="out"/>
  </signal>
  <signal name="LayoutUpdated">
    <arg type="u" name="revision" direction="out"/>
    <arg type="i" name="parent" direction="out"/>
  </signal>
  <signal name="ItemActivationRequested">
    <arg type="i" name="id" direction="out"/>
    <arg type="u" name="timestamp" direction="out"/>
  </signal>
</interface>
)xml";

} // namespace

QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuLayoutNode& node)
{
    // Without a layout, the shape alone, from which the type's signature is read.
    const ExportedMenu::SentItem item = node.read ? node.read->layout->value(node.id) : ExportedMenu::SentItem();
    out.beginStructure();
    out << node.id << (node.read ? Only(item.properties, node.read->names) : item.properties);
    out.beginArray(qMetaTypeId<QDBusVariant>());
    if (node.depth != 0) {
        for (const int child : item.children)
            out << QDBusVariant(QVariant::fromValue(DBusMenuLayoutNode{node.read, child, node.depth - 1}));
    }
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuLayoutNode& node)
{
    QVariantMap properties;
    in.beginStructure();
    in >> node.id >> properties;
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
    }
    in.endArray();
    in.endStructure();
    return in;
}

ExportedMenu::ExportedMenu()
{
    RegisterTypes();
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    connect(&m_flush, &QTimer::timeout, this, &ExportedMenu::Flush);
    m_heldBack.setSingleShot(true);
    m_heldBack.setInterval(HeldBackMs);
    connect(&m_heldBack, &QTimer::timeout, this, [this] {
        m_tellNow = true;
        Flush();
    });
    m_letGo.setInterval(LetGoMs);
    connect(&m_letGo, &QTimer::timeout, this, &ExportedMenu::LetGo);
    m_fillStep.setSingleShot(true);
    m_fillStep.setInterval(0);
    connect(&m_fillStep, &QTimer::timeout, this, &ExportedMenu::FillStep);
    m_readerQuiet.setSingleShot(true);
    connect(&m_readerQuiet, &QTimer::timeout, this, &ExportedMenu::LetGoReaderFill);
}

ExportedMenu::~ExportedMenu()
{
    Unregister();
    Release();
}

void ExportedMenu::SetSource(QMenu* menu)
{
    Release();
    m_source = menu;
    if (menu) {
        Watch(menu);
        // Told from the menu's own destructor, when it is no longer a menu: the panels are
        // told it is empty.
        connect(menu, &QObject::destroyed, this, [this] {
            m_source = nullptr;
            Changed(0);
        });
    }
    Changed(0);
}

void ExportedMenu::Release()
{
    m_whole.reset();
    // A fill under way ends where it stands; whoever waits for it is answered first.
    m_fillStep.stop();
    m_toFill.clear();
    AnswerFillWaiters();
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        auto* watched = const_cast<QObject*>(it.key());
        watched->removeEventFilter(this);
        disconnect(watched, nullptr, this, nullptr);
    }
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    // The numbers given so far stay spent: a panel may still hold them.
    m_ids.clear();
    m_actions.clear();
    m_placeholders.clear();
    m_placeholderOf.clear();
    m_menus.clear();
    m_held.clear();
    m_told.clear();
    m_openedLast.clear();
    m_unreached.clear();
    m_changedProperties.clear();
    m_removedProperties.clear();
    m_source = nullptr;
}

bool ExportedMenu::Register(const QDBusConnection& bus, const QString& path)
{
    Unregister();
    if (!QDBusConnection(bus).registerVirtualObject(path, this))
        return false;
    m_bus = bus;
    m_path = path;
    // Every name's leaving, heard once here rather than a watch asked for each panel as it comes.
    m_bus.connect(BusService, BusPath, BusService, NameOwnerChanged, this,
                  SLOT(OwnerChanged(QString, QString, QString)));
    return true;
}

void ExportedMenu::Unregister()
{
    if (m_path.isEmpty())
        return;
    m_bus.unregisterObject(m_path);
    m_bus.disconnect(BusService, BusPath, BusService, NameOwnerChanged, this,
                     SLOT(OwnerChanged(QString, QString, QString)));
    m_path.clear();
    m_bus = QDBusConnection(QString());
}

QString ExportedMenu::introspect(const QString&) const { return QString::fromLatin1(IntrospectionXml); }

int ExportedMenu::IdOf(QAction* action)
{
    if (!action)
        return -1;
    if (const int known = m_ids.value(action))
        return known;
    const int id = m_nextId++;
    m_ids.insert(action, id);
    m_actions.insert(id, action);
    connect(action, &QObject::destroyed, this, &ExportedMenu::Forget);
    return id;
}

QAction* ExportedMenu::ActionOf(int id) const { return m_actions.value(id).data(); }

// The number is the top menu's, or one a panel was given and whose item still lives.
bool ExportedMenu::Knows(int id) const { return id == 0 || m_actions.contains(id) || m_placeholders.contains(id); }

QMenu* ExportedMenu::MenuOf(int id) const
{
    if (id == 0)
        return m_source;
    QAction* action = ActionOf(id);
    return action ? action->menu() : nullptr;
}

int ExportedMenu::HolderId(const QMenu* menu)
{
    if (menu == m_source)
        return 0;
    return IdOf(const_cast<QMenu*>(menu)->menuAction());
}

ExportedMenu::MenuState& ExportedMenu::StateOf(QMenu* menu)
{
    Watch(menu);
    return m_menus[menu];
}

void ExportedMenu::Watch(QMenu* menu)
{
    if (m_menus.contains(menu))
        return;
    MenuState& state = m_menus[menu];
    // A submenu still to be filled waits for its opening; one that holds items shows them, unless
    // it holds more than a closed submenu keeps (filled at an opening before the menu was handed
    // over again, as when the panel comes back).
    const qsizetype held = menu->actions().size();
    state.collapsed = menu != m_source && (held == 0 || held > LargestKeptSubmenu);
    menu->installEventFilter(this);
    connect(menu, &QObject::destroyed, this, &ExportedMenu::Forget);
}

void ExportedMenu::Forget(QObject* object)
{
    m_whole.reset();
    m_menus.remove(object);
    m_held.remove(object);
    if (const int placeholder = m_placeholderOf.take(object))
        m_placeholders.remove(placeholder);
    if (const int id = m_ids.take(object)) {
        m_actions.remove(id);
        m_told.remove(id);
        m_sentChildren.remove(id);
        m_versions.remove(id);
        m_changedProperties.remove(id);
        m_removedProperties.remove(id);
    }
}

// The items a submenu hands over: its own, or its placeholder while it is closed or still to
// be filled, and where none of its own would show (a panel opens no submenu without items).
QList<int> ExportedMenu::ChildIds(int id)
{
    QMenu* menu = MenuOf(id);
    if (!menu)
        return {};
    const MenuState& state = StateOf(menu);
    QList<int> ids;
    bool shows = false;
    if (!state.collapsed) {
        const QList<QAction*> actions = menu->actions();
        ids.reserve(actions.size());
        for (QAction* action : actions) {
            ids.append(IdOf(action));
            shows = shows || (action->isVisible() && !action->isSeparator());
        }
    }
    if (id != 0 && !shows) {
        int& placeholder = m_placeholderOf[ActionOf(id)];
        if (!placeholder) {
            placeholder = m_nextId++;
            m_placeholders.insert(placeholder, id);
        }
        ids.append(placeholder);
    }
    return ids;
}

QVariantMap ExportedMenu::Properties(int id)
{
    QVariantMap properties;
    if (id == 0) {
        properties.insert(ChildrenDisplay, QStringLiteral("submenu"));
        return properties;
    }
    if (const auto holder = m_placeholders.constFind(id); holder != m_placeholders.cend()) {
        // A panel that never asks a submenu to fill gets its items by a click here instead,
        // where there are items to get: a submenu filled and empty offers nothing.
        QMenu* menu = MenuOf(*holder);
        const bool unfilled = menu && m_menus.value(menu).collapsed && m_menus.value(menu).filledAhead != 0;
        if (LastReaderReadsWhole() && unfilled) {
            properties.insert(QStringLiteral("label"), QStringLiteral("Show Items"));
        } else {
            properties.insert(QStringLiteral("label"), QStringLiteral("…"));
            properties.insert(QStringLiteral("enabled"), false);
        }
        return properties;
    }
    const QAction* action = ActionOf(id);
    if (!action)
        return properties;
    if (action->isSeparator()) {
        properties.insert(Type, QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), DBusMenuText::FromMenuText(action->text()));
        const QIcon icon = action->icon();
        if (const QString name = icon.name(); !name.isEmpty())
            properties.insert(QStringLiteral("icon-name"), name);
        else if (!icon.isNull())
            properties.insert(QStringLiteral("icon-data"), Png(icon));
        if (!action->shortcut().isEmpty())
            properties.insert(QStringLiteral("shortcut"), QVariant::fromValue(Shortcut(action->shortcut())));
        if (action->isCheckable()) {
            const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
            properties.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
            properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
        }
        if (action->menu())
            properties.insert(ChildrenDisplay, QStringLiteral("submenu"));
    }
    // A hidden item reads as disabled; it keeps the state the panel was shown.
    if (!action->isVisible())
        properties.insert(QStringLiteral("visible"), false);
    else if (!action->isEnabled())
        properties.insert(QStringLiteral("enabled"), false);
    return properties;
}

// Computes the item's properties for a panel and keeps them as told.
QVariantMap ExportedMenu::Told(int id)
{
    QVariantMap properties = Properties(id);
    m_told.insert(id, properties);
    if (QAction* action = ActionOf(id))
        m_held.insert(action, action->menu());
    return properties;
}

// An item and, as many levels down as asked, its children, as a GetLayout reply sends them,
// with the version of each submenu whose items it carries.
void ExportedMenu::TakeLayout(SentLayout& layout, ReadVersions& versions, int id, int depth)
{
    SentItem item{Told(id), {}};
    if (depth != 0 && !m_placeholders.contains(id)) {
        item.children = ChildIds(id);
        Hand(id, item.children);
        versions.insert(id, m_versions.value(id));
    }
    const QList<int> children = item.children;
    layout.insert(id, std::move(item));
    for (const int child : children)
        TakeLayout(layout, versions, child, depth - 1);
}

// What a submenu hands over now: a new version of it where its items differ from those last
// handed over.
void ExportedMenu::Hand(int id, const QList<int>& children)
{
    const auto sent = m_sentChildren.find(id);
    if (sent != m_sentChildren.end() && *sent == children)
        return;
    m_sentChildren.insert(id, children);
    m_versions.insert(id, ++m_lastVersion);
}

// The whole menu once per change of it, however many panels read it meanwhile; the reply to
// each is written from it on the sending thread.
void ExportedMenu::TakeWholeLayout()
{
    if (m_whole && m_wholeOffersShowItems == LastReaderReadsWhole() && !PictureNamed())
        return;
    FillAhead(FilledAheadItems, 2, LargestKeptSubmenu);
    auto layout = std::make_shared<SentLayout>();
    auto versions = std::make_shared<ReadVersions>();
    TakeLayout(*layout, *versions, 0, -1);
    // The pictures it sends as bytes, which may get a name without the menu changing.
    m_wholeUnnamed.clear();
    for (auto it = layout->cbegin(); it != layout->cend(); ++it) {
        if (!it->properties.contains(QStringLiteral("icon-data")))
            continue;
        if (const QAction* action = ActionOf(it.key()))
            m_wholeUnnamed.insert(action->icon().cacheKey(), action->icon());
    }
    m_whole = std::move(layout);
    m_wholeVersions = std::move(versions);
    m_wholeOffersShowItems = LastReaderReadsWhole();
}

// Whether a picture the whole menu sends as bytes has got its name since (it was put among the
// user's icons).
bool ExportedMenu::PictureNamed() const
{
    for (const QIcon& icon : m_wholeUnnamed) {
        if (!icon.name().isEmpty())
            return true;
    }
    return false;
}

// Answers a GetLayout; false where the reader has too many replies waiting to be written.
bool ExportedMenu::ReadLayout(Reader& reader, const QDBusMessage& message, int parent, int depth,
                              const QStringList& names)
{
    // A level is as small as a submenu that fits the screen, and a panel that reads a level at a
    // time asks for many at once when told of them (Plasma's); only deeper reads are bounded.
    if ((depth < 0 || depth > 1) && m_sending.LargeWaiting(message.service()) >= WaitingReads)
        return false;
    auto read = std::make_shared<DBusMenuLayoutRead>();
    read->names = names;
    QMenu* const level = MenuOf(parent);
    if (parent == 0 && depth < 0) {
        TakeWholeLayout();
        read->layout = m_whole;
        reader.readsWholeMenu = true;
        reader.wholeRead = m_wholeVersions;
        reader.read.clear();
    } else {
        if (parent == 0)
            FillAhead(FilledAheadItems, 2, LargestKeptSubmenu);
        else if (level && !reader.told.remove(parent) && !reader.read.contains(parent) && !StateOf(level).open)
            reader.readsUnasked = true;
        auto layout = std::make_shared<SentLayout>();
        ReadVersions versions;
        TakeLayout(*layout, versions, parent, depth);
        read->layout = std::move(layout);
        reader.read.insert(versions);
    }
    if (message.isReplyRequired()) {
        m_sending.SendLarge(m_bus,
                            message.createReply({m_revision, QVariant::fromValue(DBusMenuLayoutNode{read.get(), parent, depth})}),
                            message.service(), read);
    }
    if (depth == 1 && level && (parent == 0 || StateOf(level).open))
        TellUnreadSubmenus(reader, message.service(), parent);
    return true;
}

// A panel that reads the menu a level at a time learns a submenu's number only with the level
// that holds it, and drops a LayoutUpdated naming one it does not know yet; Plasma's then places
// the submenu on the screen before the items it reads at the opening arrive, and never moves it.
// So once such a panel holds a level that shows, each submenu in it that was filled and that this
// panel has not read as it stands is told to it alone, after what it was answered, so that it
// reads it before the user can open it. A panel that reads the whole menu has them all.
void ExportedMenu::TellUnreadSubmenus(Reader& reader, const QString& service, int parent)
{
    if (reader.readsWholeMenu || reader.readsUnasked)
        return;
    for (const int child : ChildIds(parent)) {
        QMenu* menu = MenuOf(child);
        if (!menu || StateOf(menu).collapsed || !NeedsUpdate(reader, child))
            continue;
        Signal(QStringLiteral("LayoutUpdated"), {m_revision, child}, service);
        reader.told.insert(child);
    }
}

bool ExportedMenu::Open(int id, const QString& by)
{
    QPointer<QMenu> menu = MenuOf(id);
    if (!menu)
        return false;
    if (id == 0) {
        emit menu->aboutToShow();
        return true;
    }
    if (StateOf(menu).open)
        return true;
    MenuState& state = m_menus[menu];
    state.open = true;
    state.openedBy = by;
    // The panel shows its placeholder alone: its items are told at once, whatever is open.
    m_tellNow = m_tellNow || state.collapsed;
    // The menu may fill itself now.
    emit menu->aboutToShow();
    if (menu && m_menus.contains(menu.data()))
        m_menus[menu.data()].collapsed = false;
    Changed(id);
    if (menu)
        FillChildrenAhead(menu, by);
    return true;
}

// The submenus of one that opens, each filled with its own items (not deeper) and handed over
// now, so that a panel holds them before the user can open one.
void ExportedMenu::FillChildrenAhead(QMenu* menu, const QString& by)
{
    const QPointer<QMenu> opened = menu;
    const auto opener = m_readers.constFind(by);
    const bool keepsShowing = opener == m_readers.cend() || !opener->tellsTopOpened;
    qsizetype left = ChildrenAheadItems;
    const QList<QAction*> actions = menu->actions();
    for (const QPointer<QAction> action : actions) {
        if (!opened || left <= 0)
            return;
        if (!action || !action->menu())
            continue;
        const bool wasCollapsed = StateOf(action->menu()).collapsed;
        if (FillOneAhead(action, left, LargestKeptSubmenu, false, opened) && wasCollapsed && keepsShowing)
            m_tellAtOnce.insert(IdOf(action));
    }
}

// The submenus filled ahead of menu go back to their placeholders as it closes, but for those a
// panel opened since, which are kept as any submenu opened last.
void ExportedMenu::LetGoAheadOf(const QMenu* menu)
{
    QList<QMenu*> ahead;
    for (auto it = m_menus.begin(); it != m_menus.end(); ++it) {
        if (it->aheadOf != menu)
            continue;
        it->aheadOf = nullptr;
        QMenu* child = AsMenu(it.key());
        if (child && !it->open && !m_openedLast.contains(child))
            ahead.append(child);
    }
    for (QMenu* child : std::as_const(ahead))
        Collapse(child);
}

void ExportedMenu::Close(int id)
{
    QPointer<QMenu> menu = MenuOf(id);
    if (!menu)
        return;
    MenuState& state = StateOf(menu);
    const bool wasOpen = state.open || id == 0;
    state.open = false;
    state.openedBy.clear();
    if (id != 0) {
        LetGoAheadOf(menu);
        // Its items stay in the menu and keep their numbers a while; a large one's are out of
        // what panels read until it opens again.
        if (menu->actions().size() > LargestKeptSubmenu)
            Collapse(menu);
        else
            KeepOpenedLast(menu);
    }
    // What was held back while it was open goes out now.
    if (!m_changedLayouts.isEmpty())
        m_flush.start();
    if (wasOpen && menu)
        emit menu->aboutToHide();
}

// The submenus a panel opened and did not tell closed as it went (or opened the top menu again,
// which closes them): whatever was held back for them goes out.
void ExportedMenu::CloseOpenedBy(const QString& service)
{
    QList<int> opened;
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        if (it->open && it->openedBy == service && it.key() != m_source && AsMenu(it.key()))
            opened.append(HolderId(AsMenu(it.key())));
    }
    for (const int id : std::as_const(opened))
        Close(id);
}

void ExportedMenu::Collapse(QMenu* menu)
{
    MenuState& state = StateOf(menu);
    if (state.collapsed || state.keptAhead)
        return;
    state.collapsed = true;
    Changed(HolderId(menu));
}

// Only the few submenus opened last keep their items once closed, beside those filled ahead.
void ExportedMenu::KeepOpenedLast(QMenu* menu)
{
    m_openedLast.removeAll(menu);
    m_openedLast.removeAll(nullptr);
    if (StateOf(menu).keptAhead)
        return;
    m_openedLast.prepend(menu);
    while (m_openedLast.size() > KeptOpened) {
        const QPointer<QMenu> oldest = m_openedLast.takeLast();
        if (oldest && !StateOf(oldest).open)
            Collapse(oldest);
    }
}

// Whether a change to parent's items waits for a submenu to close: one that a panel shows and
// that stands in parent or is it, as the panel would move items under the pointer; or any change
// at all where that panel reads the whole menu at a change, as it rebuilds (GNOME's extension
// closes) the submenu then. Other submenus' changes are told at once.
bool ExportedMenu::HeldBack(int parent)
{
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        if (!it->open || it.key() == m_source)
            continue;
        const auto opener = m_readers.constFind(it->openedBy);
        if (opener == m_readers.cend() || opener->readsWholeMenu)
            return true;
        if (StandsIn(parent, AsMenu(it.key())))
            return true;
    }
    return false;
}

// Whether the submenu menu is parent's, or stands in it a level or more down.
bool ExportedMenu::StandsIn(int parent, QMenu* menu)
{
    for (int depth = 0; menu && depth < 16; ++depth) {
        const int holder = HolderId(menu);
        if (holder == parent)
            return true;
        if (holder == 0)
            return false;
        QMenu* outer = nullptr;
        for (QObject* object : menu->menuAction()->associatedObjects()) {
            if (auto* candidate = qobject_cast<QMenu*>(object); candidate && m_menus.contains(candidate))
                outer = candidate;
        }
        menu = outer;
    }
    return false;
}

// A submenu met by a fill ahead, asked once to fill itself as an opening would, while what was
// made ahead stays within left; what it made counts for good, so what panels read does not
// change as submenus open and close. One of more than largestKept items keeps its placeholder.
// The submenu where it hands over its items, whose own submenus a fill meets next.
QMenu* ExportedMenu::FillOneAhead(QAction* item, qsizetype& left, qsizetype largestKept, bool forReader,
                                  const QMenu* aheadOf)
{
    const QPointer<QAction> action = item;
    QPointer<QMenu> menu = action->menu();
    if (!menu)
        return nullptr;
    if (StateOf(menu).collapsed && left > 0) {
        if (StateOf(menu).filledAhead < 0) {
            emit menu->aboutToShow();
            if (!action || !menu || !m_menus.contains(menu.data()))
                return nullptr;
            m_menus[menu.data()].filledAhead = menu->actions().size();
        }
        MenuState& state = m_menus[menu.data()];
        if (state.filledAhead <= qMin(left, largestKept)) {
            state.collapsed = false;
            state.keptAhead = !aheadOf;
            state.keptForReader = forReader;
            state.aheadOf = aheadOf;
            Changed(IdOf(action));
        }
    }
    const MenuState& state = StateOf(menu);
    left -= state.filledAhead >= 0 ? state.filledAhead : state.collapsed ? 0 : menu->actions().size();
    return state.collapsed ? nullptr : menu.data();
}

// The submenus of the top menu, then theirs, as many levels down as asked, within items.
void ExportedMenu::FillAhead(qsizetype items, int levels, qsizetype largestKept)
{
    qsizetype left = items;
    QList<QPointer<QMenu>> level{m_source};
    for (int depth = 0; depth < levels && left > 0 && !level.isEmpty(); ++depth) {
        QList<QPointer<QMenu>> next;
        for (const QPointer<QMenu>& parent : std::as_const(level)) {
            if (!parent)
                continue;
            for (QAction* action : parent->actions()) {
                if (QMenu* shown = FillOneAhead(action, left, largestKept))
                    next.append(shown);
            }
        }
        level = std::move(next);
    }
}

// Every submenu a panel that never asks one to fill can reach, a level at a time (every letter
// run and group before any card of several numbers), a few at each turn of the event loop so
// that no turn waits on thousands of items; told as one change of the whole menu at the end.
void ExportedMenu::FillForWholeReader()
{
    if (!m_toFill.isEmpty() || !m_source)
        return;
    for (QAction* action : m_source->actions()) {
        if (action->menu())
            m_toFill.append(action);
    }
    m_fillLeft = ReaderFilledItems;
    FillStep();
}

void ExportedMenu::FillStep()
{
    QElapsedTimer turn;
    turn.start();
    while (!m_toFill.isEmpty() && m_fillLeft > 0) {
        if (turn.elapsed() >= FillTurnMs) {
            m_fillStep.start();
            return;
        }
        const QPointer<QAction> action = m_toFill.takeFirst();
        if (!action)
            continue;
        if (QMenu* shown = FillOneAhead(action, m_fillLeft, ReaderFilledItems, true)) {
            for (QAction* child : shown->actions()) {
                if (child->menu())
                    m_toFill.append(child);
            }
        }
    }
    m_toFill.clear();
    Flush();
    AnswerFillWaiters();
}

void ExportedMenu::AnswerFillWaiters()
{
    const QList<QDBusMessage> waiters = std::exchange(m_fillWaiters, {});
    for (const QDBusMessage& waiter : waiters) {
        const auto reader = m_readers.constFind(waiter.service());
        Reply(waiter, {reader == m_readers.cend() || NeedsUpdate(*reader, 0)});
    }
}

// What was filled for the panels that never ask a submenu to fill is let go once none is there
// (each left the bus, or asked nothing for QuietReaderMs): what other panels read comes back
// within what is filled ahead for every panel. Such a panel that opens the menu again has it
// filled again before its question is answered.
void ExportedMenu::LetGoReaderFill()
{
    if (WholeReaderThere() && m_readerQuiet.isActive())
        return;
    // A fill under way is a question being answered.
    if (!m_toFill.isEmpty()) {
        m_readerQuiet.start(QuietReaderMs);
        return;
    }
    for (auto it = m_menus.begin(); it != m_menus.end(); ++it) {
        if (!it->keptForReader)
            continue;
        it->keptForReader = false;
        it->keptAhead = false;
        if (!it->open && AsMenu(it.key())) {
            it->collapsed = true;
            Changed(HolderId(AsMenu(it.key())));
        }
    }
    AnswerFillWaiters();
}

bool ExportedMenu::WholeReaderThere() const
{
    for (const Reader& reader : m_readers) {
        if (reader.ReadsWhole())
            return true;
    }
    return false;
}

void ExportedMenu::OwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (newOwner.isEmpty() && m_readers.contains(name))
        ReaderLeft(name);
}

// A panel left the bus: the submenus it showed are closed, and what was filled for it is let go
// where no other such panel is there.
void ExportedMenu::ReaderLeft(const QString& service)
{
    CloseOpenedBy(service);
    const auto left = m_readers.find(service);
    if (left == m_readers.end())
        return;
    const bool readWhole = left->ReadsWhole();
    m_readers.erase(left);
    if (readWhole && !WholeReaderThere()) {
        m_readerQuiet.stop();
        m_fillStep.stop();
        m_toFill.clear();
        LetGoReaderFill();
    }
}

// A submenu beyond what was filled for a panel that never asks one to fill, asked for by a click
// on its placeholder: its items come in that panel's next read (the click closed its menu), and
// it keeps them as one of the submenus opened last.
void ExportedMenu::FillOnClick(int holder)
{
    QPointer<QMenu> menu = MenuOf(holder);
    if (!menu)
        return;
    emit menu->aboutToShow();
    if (!menu || !m_menus.contains(menu.data()))
        return;
    m_menus[menu.data()].collapsed = false;
    KeepOpenedLast(menu);
    Changed(holder);
}

// What was learnt of the panels that asked last: a panel restarted is another bus name, and the
// oldest is forgotten.
ExportedMenu::Reader& ExportedMenu::ReaderOf(const QString& service)
{
    m_lastReader = service;
    Reader& reader = m_readers[service];
    reader.heard = ++m_heard;
    if (m_readers.size() > KeptReaders) {
        auto oldest = m_readers.begin();
        for (auto it = m_readers.begin(); it != m_readers.end(); ++it) {
            if (it->heard < oldest->heard)
                oldest = it;
        }
        // Forgotten as though it left.
        const QString forgotten = oldest.key();
        m_readers.erase(oldest);
        CloseOpenedBy(forgotten);
    }
    return m_readers[service];
}

// The panel showing the menu is the one that asked about it last.
bool ExportedMenu::LastReaderReadsWhole() const
{
    const auto last = m_readers.constFind(m_lastReader);
    return last != m_readers.cend() && last->ReadsWhole();
}

void ExportedMenu::Event(Reader& reader, int id, const QString& event)
{
    if (event == QLatin1String("clicked")) {
        if (const int holder = m_placeholders.value(id)) {
            FillOnClick(holder);
        } else if (QAction* action = ActionOf(id); action && !action->menu()) {
            // After the reply, so the panel is not kept waiting on what the item does.
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        }
    } else if (event == QLatin1String("opened")) {
        if (id == 0) {
            reader.topOpen = true;
            reader.tellsTopOpened = true;
            CloseOpenedBy(m_lastReader);
        } else {
            reader.asksSubmenus = true;
        }
        Open(id, m_lastReader);
    } else if (event == QLatin1String("closed")) {
        if (id == 0)
            reader.topOpen = false;
        Close(id);
    }
}

bool ExportedMenu::AboutToShow(Reader& reader, int id)
{
    // GNOME's extension asks about the top menu once as it takes the item, not as the user
    // opens it; the events "opened" and "closed" tell that. libdbusmenu asks before it opens.
    if (id != 0) {
        reader.asksSubmenus = true;
        reader.told.insert(id);
        Open(id, m_lastReader);
    } else {
        // The panel opens the top menu again: a submenu it did not tell closed is not shown.
        CloseOpenedBy(m_lastReader);
        emit TopMenuAsked();
        // A panel that reads a level at a time may open any submenu of the top menu next, and
        // reads one only once told of it: each is filled now, as those of any submenu that opens.
        if (!reader.readsWholeMenu && !reader.readsUnasked && m_source)
            FillChildrenAhead(m_source, m_lastReader);
        if (!reader.topOpen) {
            reader.asksTopAhead = true;
        } else if (!reader.asksSubmenus && !reader.asksTopAhead) {
            reader.topOpened = true;
            FillForWholeReader();
        }
    }
    // The change is told by LayoutUpdated all the same: a panel may not read this answer.
    return NeedsUpdate(reader, id);
}

// Whether the panel has not read the submenu as it now stands: what it hands over differs from
// what was last handed over, or this panel read an older version (it may have let the signal of
// a change pass unread, as Plasma's does after an AboutToShow answered true).
bool ExportedMenu::NeedsUpdate(const Reader& reader, int id)
{
    const auto sent = m_sentChildren.constFind(id);
    if (sent == m_sentChildren.cend() || *sent != ChildIds(id))
        return true;
    quint64 read = reader.read.value(id);
    if (!read && reader.wholeRead)
        read = reader.wholeRead->value(id);
    return read != m_versions.value(id);
}

void ExportedMenu::Changed(int parent)
{
    m_whole.reset();
    m_changedLayouts.insert(parent);
    m_flush.start();
}

void ExportedMenu::PropertiesChanged(QAction* action, QMenu* in)
{
    const int id = m_ids.value(action);
    const auto told = m_told.find(id);
    if (!id || told == m_told.end())
        return;
    const QVariantMap now = Properties(id);
    if (now == *told)
        return;
    m_whole.reset();
    // Its submenu no longer stands as any panel read it.
    if (const auto version = m_versions.find(HolderId(in)); version != m_versions.end())
        *version = ++m_lastVersion;
    QVariantMap& changed = m_changedProperties[id];
    QStringList& removed = m_removedProperties[id];
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (told->value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
            removed.removeAll(it.key());
        }
    }
    for (auto it = told->cbegin(); it != told->cend(); ++it) {
        if (!now.contains(it.key())) {
            changed.remove(it.key());
            if (!removed.contains(it.key()))
                removed.append(it.key());
        }
    }
    *told = now;
    m_flush.start();
}

// Whether what a submenu hands over changed since a panel read it.
bool ExportedMenu::TakeLayoutChange(int parent)
{
    const auto sent = m_sentChildren.constFind(parent);
    if (sent == m_sentChildren.cend())
        return false;
    const QList<int> now = ChildIds(parent);
    if (now == *sent)
        return false;
    Hand(parent, now);
    return true;
}

void ExportedMenu::Flush()
{
    if (!m_changedProperties.isEmpty() || !m_removedProperties.isEmpty()) {
        QList<ItemProperties> updated;
        QList<ItemPropertyNames> removed;
        for (auto it = m_changedProperties.cbegin(); it != m_changedProperties.cend(); ++it) {
            if (!it.value().isEmpty())
                updated.append({it.key(), it.value()});
        }
        for (auto it = m_removedProperties.cbegin(); it != m_removedProperties.cend(); ++it) {
            if (!it.value().isEmpty())
                removed.append({it.key(), it.value()});
        }
        m_changedProperties.clear();
        m_removedProperties.clear();
        if (!updated.isEmpty() || !removed.isEmpty())
            Signal(QStringLiteral("ItemsPropertiesUpdated"), {QVariant::fromValue(updated), QVariant::fromValue(removed)});
    }
    if (m_changedLayouts.isEmpty()) {
        m_tellNow = false;
        m_tellAtOnce.clear();
        return;
    }
    // Held back while the submenus are filled for a panel that reads the whole menu at each
    // change: told once, at the end.
    if (!m_toFill.isEmpty())
        return;
    // A change held back while a panel shows a submenu it would move or close (HeldBack) waits
    // for the submenu to close, the panel to open the top menu again or leave, or HeldBackMs.
    QList<int> parents;
    QSet<int> held;
    const QSet<int> changed = std::exchange(m_changedLayouts, {});
    for (const int parent : changed) {
        if (!m_tellNow && !m_tellAtOnce.contains(parent) && HeldBack(parent))
            held.insert(parent);
        else if (TakeLayoutChange(parent))
            parents.append(parent);
    }
    m_tellNow = false;
    m_tellAtOnce.clear();
    m_changedLayouts = std::move(held);
    if (m_changedLayouts.isEmpty())
        m_heldBack.stop();
    else if (!m_heldBack.isActive())
        m_heldBack.start();
    if (parents.isEmpty())
        return;
    ++m_revision;
    // A panel that reads the whole menu again at each LayoutUpdated is told once.
    if (LastReaderReadsWhole())
        parents = {0};
    for (const int parent : std::as_const(parents))
        Signal(QStringLiteral("LayoutUpdated"), {m_revision, parent});
    if (!m_letGo.isActive())
        m_letGo.start();
}

// Lets go the numbers that were out of what panels read at the last look and still are, once
// every change is told: no panel shows their items any more. A returning item gets a new one.
void ExportedMenu::LetGo()
{
    if (!m_changedLayouts.isEmpty())
        return;
    QSet<int> reached{0};
    QList<int> level{0};
    while (!level.isEmpty()) {
        const int id = level.takeLast();
        if (m_placeholders.contains(id))
            continue;
        for (const int child : ChildIds(id)) {
            reached.insert(child);
            level.append(child);
        }
    }
    QSet<int> unreached;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (!reached.contains(it.key()))
            unreached.insert(it.key());
    }
    for (const int id : std::as_const(unreached)) {
        if (m_unreached.contains(id))
            ForgetNumber(id);
    }
    unreached.subtract(m_unreached);
    m_unreached = std::move(unreached);
    // What the panels read of items let go is forgotten with them.
    for (Reader& reader : m_readers) {
        for (auto it = reader.read.begin(); it != reader.read.end();)
            it = m_versions.contains(it.key()) ? std::next(it) : reader.read.erase(it);
        reader.told.removeIf([this](int id) { return !Knows(id); });
    }
    if (m_unreached.isEmpty())
        m_letGo.stop();
}

void ExportedMenu::ForgetNumber(int id)
{
    m_whole.reset();
    QAction* action = ActionOf(id);
    m_actions.remove(id);
    m_told.remove(id);
    m_sentChildren.remove(id);
    m_versions.remove(id);
    m_changedProperties.remove(id);
    m_removedProperties.remove(id);
    if (!action)
        return;
    m_ids.remove(action);
    m_held.remove(action);
    if (const int placeholder = m_placeholderOf.take(action))
        m_placeholders.remove(placeholder);
    disconnect(action, &QObject::destroyed, this, &ExportedMenu::Forget);
}

bool ExportedMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ActionAdded && type != QEvent::ActionRemoved && type != QEvent::ActionChanged)
        return QObject::eventFilter(watched, event);
    const auto found = m_menus.constFind(watched);
    if (found == m_menus.cend())
        return QObject::eventFilter(watched, event);
    auto* menu = static_cast<QMenu*>(watched);
    const bool shown = menu == m_source || !found->collapsed;
    m_whole.reset();
    if (type == QEvent::ActionChanged) {
        QAction* action = static_cast<QActionEvent*>(event)->action();
        PropertiesChanged(action, menu);
        // A submenu put in place of another hands over other items.
        const auto held = m_held.find(action);
        if (held != m_held.end() && held->data() != action->menu()) {
            *held = action->menu();
            Changed(IdOf(action));
        }
    }
    // Items come, go, show or hide: once the turn is over, the panels learn it once.
    if (shown)
        Changed(HolderId(menu));
    return QObject::eventFilter(watched, event);
}

void ExportedMenu::Reply(const QDBusMessage& message, const QList<QVariant>& arguments)
{
    if (message.isReplyRequired())
        m_sending.Send(m_bus, message.createReply(arguments));
}

void ExportedMenu::Signal(const QString& member, const QList<QVariant>& arguments, const QString& to)
{
    if (m_path.isEmpty())
        return;
    QDBusMessage signal = to.isEmpty() ? QDBusMessage::createSignal(m_path, Interface, member)
                                       : QDBusMessage::createTargetedSignal(to, m_path, Interface, member);
    signal.setArguments(arguments);
    m_sending.Send(m_bus, signal);
}

bool ExportedMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    m_bus = connection;
    // What changed goes out before any answer, so an answer never comes before the news of a
    // change made before the question.
    if (m_flush.isActive()) {
        m_flush.stop();
        Flush();
    }
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    const auto error = [&](const QString& text) {
        m_sending.Send(m_bus, message.createErrorReply(QDBusError::InvalidArgs, text));
        return true;
    };
    if (message.interface() == PropertiesInterface) {
        AnswerReadOnlyProperties(
            message, connection,
            {{QStringLiteral("Version"), 3u},
             {QStringLiteral("TextDirection"),
              QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr")},
             {QStringLiteral("Status"), QStringLiteral("normal")},
             {QStringLiteral("IconThemePath"), QStringList()}});
        return true;
    }
    if (!message.interface().isEmpty() && message.interface() != Interface)
        return false;
    const QString signature = message.signature();
    Reader& reader = ReaderOf(message.service());
    if (member == QLatin1String("GetLayout") && signature == QLatin1String("iias")) {
        const int parent = arguments.at(0).toInt();
        const int depth = arguments.at(1).toInt();
        if (!Knows(parent))
            return error(QStringLiteral("No such item"));
        reader.asksSubmenus = reader.asksSubmenus || parent != 0;
        if (!ReadLayout(reader, message, parent, depth, arguments.at(2).toStringList())) {
            m_sending.Send(m_bus, message.createErrorReply(QDBusError::LimitsExceeded,
                                                           QStringLiteral("Too many reads wait for their replies")));
        }
        if (reader.ReadsWhole())
            m_readerQuiet.start(QuietReaderMs);
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && signature == QLatin1String("aias")) {
        const QList<int> ids = qdbus_cast<QList<int>>(arguments.at(0));
        const QStringList names = arguments.at(1).toStringList();
        QList<ItemProperties> found;
        found.reserve(ids.size());
        for (const int id : ids) {
            if (Knows(id))
                found.append({id, Only(Told(id), names)});
        }
        Reply(message, {QVariant::fromValue(found)});
        return true;
    }
    if (member == QLatin1String("GetProperty") && signature == QLatin1String("is")) {
        const int id = arguments.at(0).toInt();
        if (!Knows(id))
            return error(QStringLiteral("No such item"));
        const QVariantMap properties = Told(id);
        const auto found = properties.constFind(arguments.at(1).toString());
        if (found == properties.cend())
            return error(QStringLiteral("No such property"));
        Reply(message, {QVariant::fromValue(QDBusVariant(*found))});
        return true;
    }
    if (member == QLatin1String("Event") && signature == QLatin1String("isvu")) {
        Reply(message, {});
        Event(reader, arguments.at(0).toInt(), arguments.at(1).toString());
        return true;
    }
    if (member == QLatin1String("EventGroup") && signature == QLatin1String("a(isvu)")) {
        QList<std::pair<int, QString>> events;
        QList<int> unknown;
        const QDBusArgument in = arguments.at(0).value<QDBusArgument>();
        in.beginArray();
        while (!in.atEnd()) {
            int id = 0;
            QString name;
            QDBusVariant data;
            uint timestamp = 0;
            in.beginStructure();
            in >> id >> name >> data >> timestamp;
            in.endStructure();
            if (Knows(id))
                events.append({id, name});
            else
                unknown.append(id);
        }
        in.endArray();
        Reply(message, {QVariant::fromValue(unknown)});
        for (const auto& [id, name] : events)
            Event(reader, id, name);
        return true;
    }
    if (member == QLatin1String("AboutToShow") && signature == QLatin1String("i")) {
        const int id = arguments.at(0).toInt();
        const bool needUpdate = AboutToShow(reader, id);
        if (reader.ReadsWhole())
            m_readerQuiet.start(QuietReaderMs);
        if (!m_toFill.isEmpty()) {
            m_fillWaiters.append(message);
        } else {
            Reply(message, {needUpdate});
            // Read again only where the answer says so: the panel holds the level as it stands.
            if (!needUpdate && Knows(id))
                TellUnreadSubmenus(reader, message.service(), id);
        }
        return true;
    }
    if (member == QLatin1String("AboutToShowGroup") && signature == QLatin1String("ai")) {
        QList<int> update, unknown;
        for (const int id : qdbus_cast<QList<int>>(arguments.at(0))) {
            if (!Knows(id))
                unknown.append(id);
            else if (AboutToShow(reader, id))
                update.append(id);
        }
        Reply(message, {QVariant::fromValue(update), QVariant::fromValue(unknown)});
        return true;
    }
    m_sending.Send(m_bus,
                   message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method: ") + member));
    return true;
}
