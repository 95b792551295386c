/*
 * Serves one status item on the bus as a virtual object, answering property reads and click calls
 * by hand. Show puts the object on the bus, then asks for a name, and registers with the watcher
 * only once that name is answered; a new watcher owner repeats the last step. SetIcon encodes the
 * picture ahead of time and signals the change, after which the panel's property reads get the
 * stored encoding. Clicks come in through handleMessage and leave as the Clicked signal. Hide
 * takes the steps back and may be followed by another Show.
 */
#include "platform/tray/StatusNotifierItem.h"

#include "platform/tray/DBusReadOnlyProperties.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QtEndian>

namespace {

// A picture as the protocol carries it: ARGB, 32 bits a pixel, in network byte order.
struct IconPixmap {
    // Size in pixels of the picture really drawn, which may differ from the size asked for; data
    // holds width * height * 4 bytes, row after row.
    int width = 0;
    int height = 0;
    QByteArray data;
};

// Travels as (sa(iiay)ss), so the order in which the operators below stream the fields is part of
// the protocol, as it is for IconPixmap.
struct ToolTip {
    QString iconName;
    QList<IconPixmap> pixmaps;
    QString title;
    QString text;
};

} // namespace

Q_DECLARE_METATYPE(IconPixmap)
Q_DECLARE_METATYPE(ToolTip)

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const IconPixmap& pixmap)
{
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.data;
    out.endStructure();
    return out;
}
// Qt's type registration needs both directions, so the reading operators have to exist beside the
// writing ones and take the fields in the same order.
const QDBusArgument& operator>>(const QDBusArgument& in, IconPixmap& pixmap)
{
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.data;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const ToolTip& tip)
{
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, ToolTip& tip)
{
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

const QString Interface = QStringLiteral("org.kde.StatusNotifierItem");
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString BusService = QStringLiteral("org.freedesktop.DBus");

// A watcher that does not answer (a frozen panel) takes the registration once it thaws: the
// reply is not needed, only not waited for forever.
constexpr int RegistrationMs = 5000;

// Draws the icon at several sizes so that the panel can pick the one nearest its own height. A
// null icon gives an empty list, and a size that yields no image is left out.
QList<IconPixmap> Pixmaps(const QIcon& icon)
{
    QList<IconPixmap> pixmaps;
    if (icon.isNull())
        return pixmaps;
    for (const int side : {16, 22, 24, 32, 48}) {
        const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        IconPixmap pixmap{image.width(), image.height(), QByteArray()};
        // Sized in full before the raw pointer is taken, as the loops write without a bounds
        // check: a 22 by 22 picture needs 22 * 22 * 4 = 1936 bytes.
        pixmap.data.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.data.data());
        for (int y = 0; y < image.height(); ++y) {
            // A Format_ARGB32 pixel is a number in the machine's own byte order, so it is swapped
            // where needed: 0x80FF0000 goes out as the bytes 80 FF 00 00, alpha first.
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// Has to agree in names and types with the map Properties() builds: a property declared here as u,
// for one, must be an unsigned value there.
const char* IntrospectionXml = R"xml(<interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="IconAccessibleDesc" type="s" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionAccessibleDesc" type="s" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <property name="XAyatanaLabel" type="s" access="read"/>
  <property name="XAyatanaLabelGuide" type="s" access="read"/>
  <property name="XAyatanaOrderingIndex" type="u" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
  <signal name="NewIconThemePath"><arg name="icon_theme_path" type="s"/></signal>
  <signal name="NewMenu"/>
</interface>
)xml";

} // namespace

const QString StatusNotifierItem::Path = QStringLiteral("/StatusNotifierItem");

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, QObject* parent)
    : QDBusVirtualObject(parent), m_bus(bus)
{
    // Counts the items of this process, so that two of them never ask for the same name: in
    // process 4321 the first ends in -4321-1 and the second in -4321-2.
    static int instances = 0;
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++instances);
    // Registered once for the process, before any of these types is sent; the element type and its
    // list are registered separately.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<QList<IconPixmap>>();
        qDBusRegisterMetaType<ToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
    // A typed empty list, so that IconPixmap has its a(iiay) signature even when it is read before
    // the first SetIcon.
    m_pixmaps = QVariant::fromValue(QList<IconPixmap>());
    if (!m_bus.isConnected())
        return;
    // Every new owner of the watcher's name knows nothing of the item: also one that took the
    // name straight from the last (queued behind it, or replacing it), which Qt's
    // serviceRegistered does not tell, as the name never went without an owner.
    m_watcher = new QDBusServiceWatcher(WatcherService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                // Before the name is ours, the answer to RequestName does the registering; an
                // empty new owner means that the watcher left, and there is nobody to tell.
                if (m_shown && m_named && !newOwner.isEmpty() && newOwner != oldOwner)
                    RegisterWithWatcher();
            });
}

StatusNotifierItem::~StatusNotifierItem() { Hide(); }

// A repeated call while shown only stores the path, which later reads of the Menu property return.
// If the object cannot be put on the bus, m_shown stays false, so another Show tries again.
void StatusNotifierItem::Show(const QString& menuPath)
{
    m_menuPath = menuPath;
    if (m_shown || !m_bus.isConnected())
        return;
    // The object comes before the name and the registration, because a watcher may read the
    // properties as soon as it hears of the item.
    if (!m_bus.registerVirtualObject(Path, this))
        return;
    m_shown = true;
    QDBusMessage request = QDBusMessage::createMethodCall(BusService, QStringLiteral("/org/freedesktop/DBus"), BusService,
                                                          QStringLiteral("RequestName"));
    // Not queued behind another owner: the name holds the process number and is ours alone.
    request.setArguments({m_service, 4u});
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(request), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // Hide may have run while the answer was on its way; registering then would point the
        // watcher at a path that no longer has an object.
        if (call->isError() || !m_shown)
            return;
        m_named = true;
        RegisterWithWatcher();
    });
}

// Does nothing when the item is not shown, so the destructor and a caller's clean-up may both call
// it. Both flags end up false, and the next Show goes through the name request again.
void StatusNotifierItem::Hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_bus.unregisterObject(Path);
    if (m_named) {
        QDBusMessage release = QDBusMessage::createMethodCall(BusService, QStringLiteral("/org/freedesktop/DBus"),
                                                              BusService, QStringLiteral("ReleaseName"));
        release.setArguments({m_service});
        m_bus.asyncCall(release);
        m_named = false;
    }
}

// Called when the name is granted and at each later change of the watcher's owner. The reply is
// not looked at: a call that finds no watcher needs no retry here, since the arrival of one calls
// this again.
void StatusNotifierItem::RegisterWithWatcher()
{
    QDBusMessage registration = QDBusMessage::createMethodCall(
        WatcherService, QStringLiteral("/StatusNotifierWatcher"), WatcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    // Registered by its path, which every watcher takes from the caller's connection: GNOME's
    // extension, given a well-known name, watches that name beside reading the item, and where
    // the name's answer comes after the item's properties it drops those and then the item.
    registration.setArguments({Path});
    m_bus.asyncCall(registration, RegistrationMs);
}

// Copies of one icon share a cache key, so setting the same icon again costs neither a new
// encoding nor a signal. While the item is hidden the pictures are still renewed, ready for the
// next Show.
void StatusNotifierItem::SetIcon(const QIcon& icon)
{
    if (icon.cacheKey() == m_icon.cacheKey() && !m_icon.isNull())
        return;
    m_icon = icon;
    // Renewed before the signal, as the panel answers NewIcon by reading the property again.
    m_pixmaps = QVariant::fromValue(Pixmaps(icon));
    if (m_shown)
        Signal(QStringLiteral("NewIcon"));
}

// Sends a signal without arguments: it says only that something changed, and the new value is
// fetched through handleMessage.
void StatusNotifierItem::Signal(const QString& member)
{
    m_bus.send(QDBusMessage::createSignal(Path, Interface, member));
}

// Built anew for each request, so the display name and menu path are current; the pictures are
// only shared from m_pixmaps, not encoded again.
QVariantMap StatusNotifierItem::Properties() const
{
    const QString title = QGuiApplication::applicationDisplayName();
    // An empty list rather than an invalid variant, which could not be sent with the declared
    // a(iiay) type.
    const QVariant none = QVariant::fromValue(QList<IconPixmap>());
    return {
        {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
        {QStringLiteral("Id"), QCoreApplication::applicationName()},
        {QStringLiteral("Title"), title},
        {QStringLiteral("Status"), QStringLiteral("Active")},
        {QStringLiteral("WindowId"), 0},
        {QStringLiteral("IconThemePath"), QString()},
        {QStringLiteral("IconName"), QString()},
        {QStringLiteral("IconPixmap"), m_pixmaps},
        {QStringLiteral("IconAccessibleDesc"), title},
        {QStringLiteral("OverlayIconName"), QString()},
        {QStringLiteral("OverlayIconPixmap"), none},
        {QStringLiteral("AttentionIconName"), QString()},
        {QStringLiteral("AttentionIconPixmap"), none},
        {QStringLiteral("AttentionAccessibleDesc"), QString()},
        {QStringLiteral("AttentionMovieName"), QString()},
        {QStringLiteral("ToolTip"), QVariant::fromValue(ToolTip{QString(), {}, title, QString()})},
        // A click opens the menu, as a click on a menu-bar item does.
        {QStringLiteral("ItemIsMenu"), true},
        {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(m_menuPath))},
        {QStringLiteral("XAyatanaLabel"), QString()},
        {QStringLiteral("XAyatanaLabelGuide"), QString()},
        {QStringLiteral("XAyatanaOrderingIndex"), 0u},
    };
}

QString StatusNotifierItem::introspect(const QString&) const { return QString::fromLatin1(IntrospectionXml); }

// Returns true once the message has been dealt with, an error reply included, and false to leave
// it to Qt.
bool StatusNotifierItem::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        QVariantMap properties = Properties();
        // MATE's notification area reads the item whole (GetAll) and shows a label it is given
        // there instead of the picture, an empty one too; GNOME's extension asks for the label
        // alone (Get) and logs an error where it is missing.
        if (message.member() == QLatin1String("GetAll"))
            properties.remove(QStringLiteral("XAyatanaLabel"));
        AnswerReadOnlyProperties(message, connection, properties);
        return true;
    }
    // D-Bus lets a caller leave the interface out of a method call; such a call is matched by its
    // method name alone.
    if (!message.interface().isEmpty() && message.interface() != Interface)
        return false;
    const QString member = message.member();
    static const QHash<QString, Click> clicks{{QStringLiteral("Activate"), Click::Activate},
                                              {QStringLiteral("SecondaryActivate"), Click::SecondaryActivate},
                                              {QStringLiteral("ContextMenu"), Click::ContextMenu}};
    // Accepted and answered, but otherwise ignored, so that a panel sending them gets no error.
    static const QStringList others{QStringLiteral("Scroll"), QStringLiteral("ProvideXdgActivationToken")};
    if (clicks.contains(member) || others.contains(member)) {
        // The reply goes out before the signal, so the caller does not wait for what the handlers
        // do, such as opening a menu.
        if (message.isReplyRequired())
            connection.send(message.createReply());
        const QList<QVariant> arguments = message.arguments();
        // Missing arguments read as 0: Activate(1200, 8) gives the point (1200, 8), Activate
        // without arguments gives (0, 0), which TrayStatusItem::PopUpMenu replaces with the
        // cursor's position.
        if (clicks.contains(member))
            emit Clicked(clicks.value(member), QPoint(arguments.value(0).toInt(), arguments.value(1).toInt()));
        return true;
    }
    // The caller has its answer with this error, hence true: Qt must not answer a second time.
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method: ") + member));
    return true;
}
