#include "platform/tray/TrayStatusItem.h"

#include "platform/tray/ExportedMenu.h"
#include "platform/tray/PanelPictures.h"
#include "platform/tray/StatusNotifierHostWatch.h"
#include "platform/tray/StatusNotifierItem.h"
#include "platform/tray/XEmbedTrayWatch.h"

#include <QCursor>
#include <QMenu>
#include <QStringList>
#include <QSystemTrayIcon>
#include <utility>

namespace {

const QString MenuPath = QStringLiteral("/MenuBar");

// The session's desktop names itself among those XDG_CURRENT_DESKTOP lists ("ubuntu:GNOME"),
// which stays as the session set it.
bool DesktopIsGnome()
{
    static const bool gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                                  .split(QLatin1Char(':'))
                                  .contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
    return gnome;
}

} // namespace

TrayStatusItem::TrayStatusItem(const QDBusConnection& bus)
    : m_bus(bus), m_exported(std::make_unique<ExportedMenu>())
{
    m_notifierItem = new StatusNotifierItem(m_bus, this);
    m_hosts = new StatusNotifierHostWatch(m_bus, this);
    m_xembed = new XEmbedTrayWatch(this);
    m_grace.setSingleShot(true);
    m_grace.setInterval(GraceMs);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        if (!Available() && m_trayLost)
            m_trayLost();
    });
    connect(m_hosts, &StatusNotifierHostWatch::PresenceChanged, this, &TrayStatusItem::FollowDesktop);
    connect(m_hosts, &StatusNotifierHostWatch::WatcherAbsenceChanged, this, &TrayStatusItem::FollowDesktop);
    connect(m_xembed, &XEmbedTrayWatch::PresenceChanged, this, &TrayStatusItem::FollowDesktop);
    connect(m_hosts, &StatusNotifierHostWatch::FirstAnswer, this, [this] {
        for (const std::function<void()>& handler : std::exchange(m_whenKnown, {}))
            handler();
    });
    connect(m_exported.get(), &ExportedMenu::TopMenuAsked, this, [this] {
        if (m_menuAsked)
            m_menuAsked();
    });
    connect(m_notifierItem, &StatusNotifierItem::Clicked, this,
            [this](StatusNotifierItem::Click click, const QPoint& at) {
                // GNOME's panel opens the menu itself at every click but the middle one, after
                // which it shows nothing; Xfce's and KDE's open it and send nothing. LXQt's and
                // MATE's send Activate for a left click and show nothing.
                if (click == StatusNotifierItem::Click::ContextMenu || !DesktopIsGnome())
                    PopUpMenu(at);
            });
    MakeX11Icon();
    m_available = Available();
}

TrayStatusItem::~TrayStatusItem()
{
    // The tray and the panel's item first, while the menu they were given still lives.
    delete m_tray;
    delete m_notifierItem;
    m_exported.reset();
    delete m_menu;
}

// Qt's own answer (QSystemTrayIcon::isSystemTrayAvailable) asks the StatusNotifier watcher
// and the X server on the spot, waiting for each: a slow or hung watcher would hold the
// program. The two watches keep the same answer without waiting.
bool TrayStatusItem::Available() const { return m_hosts->Present() || X11TrayUsable(); }

bool TrayStatusItem::X11TrayUsable() const { return m_xembed->Present() && m_hosts->WatcherAbsent(); }

void TrayStatusItem::WhenAvailabilityChanges(std::function<void()> handler)
{
    m_availabilityChanged = std::move(handler);
}

// The X11 tray is looked for before the watch is made; the panel's watcher answers later.
void TrayStatusItem::WhenAvailabilityKnown(std::function<void()> handler)
{
    if (m_hosts->Answered() || X11TrayUsable())
        handler();
    else
        m_whenKnown.push_back(std::move(handler));
}

void TrayStatusItem::WhenTrayLost(std::function<void()> handler) { m_trayLost = std::move(handler); }

void TrayStatusItem::WhenMenuAsked(std::function<void()> handler) { m_menuAsked = std::move(handler); }

// A panel shows it where it shows the menu itself, unless it is GNOME Shell's.
bool TrayStatusItem::PanelShowsNestedSubmenus() const { return !m_overDBus || !DesktopIsGnome(); }

TrayStatusItem::Route TrayStatusItem::WantedRoute() const
{
    if (m_hosts->Present())
        return Route::DBus;
    return X11TrayUsable() ? Route::X11 : Route::None;
}

void TrayStatusItem::MakeX11Icon()
{
    if (m_tray || !m_hosts->WatcherAbsent())
        return;
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            PopUpMenu(QPoint());
    });
    ShowImage();
}

// A panel came, went or stopped answering: the item moves to the route there is, and a tray
// that stays away is told after the grace.
void TrayStatusItem::FollowDesktop()
{
    MakeX11Icon();
    const bool wasOverDBus = m_overDBus;
    if (m_inMenuBar)
        TakeRoute();
    const bool available = Available();
    if (available == m_available && wasOverDBus == m_overDBus)
        return;
    if (available != m_available) {
        m_available = available;
        if (available)
            m_grace.stop();
        else
            m_grace.start();
    }
    if (m_availabilityChanged)
        m_availabilityChanged();
}

void TrayStatusItem::TakeRoute()
{
    if (WantedRoute() != m_route)
        Enter(WantedRoute());
}

// Qt's icon never stands beside the item registered on the bus. Where no tray is there, the item
// stays on the bus with its menu, for the watcher that comes next.
void TrayStatusItem::Enter(Route route)
{
    m_route = route;
    if (route != Route::None)
        m_overDBus = route == Route::DBus;
    if (route == Route::X11) {
        m_notifierItem->Hide();
        m_exported->Unregister();
    }
    HandOverMenu();
    ShowImage();
    if (route == Route::X11) {
        m_tray->show();
        return;
    }
    if (m_tray)
        m_tray->hide();
    // The panel finds the items' pictures by their names.
    PanelPictures::Install();
    m_exported->Register(m_bus, MenuPath);
    m_notifierItem->Show(MenuPath);
}

void TrayStatusItem::Show()
{
    if (m_inMenuBar)
        return;
    m_inMenuBar = true;
    m_overDBus = m_hosts->Present();
    Enter(WantedRoute());
}

void TrayStatusItem::Close()
{
    if (m_tray)
        m_tray->hide();
    m_notifierItem->Hide();
    m_exported->Unregister();
    m_inMenuBar = false;
    m_route = Route::None;
    ReleaseMenu();
    m_highlighted = false;
    ShowImage();
}

void TrayStatusItem::SetMenu(QMenu* menu)
{
    if (menu == m_menu)
        return;
    ReleaseMenu();
    m_menu = menu;
    if (!menu)
        return;
    HandOverMenu();
    connect(menu, &QMenu::aboutToShow, this, [this] { Highlight(true); });
    connect(menu, &QMenu::aboutToHide, this, [this] { Highlight(false); });
}

// The menu goes to the route in use alone: a menu given to Qt's tray would also be exported by
// Qt's own D-Bus menu where Qt chose that route.
void TrayStatusItem::HandOverMenu()
{
    const bool x11 = m_inMenuBar && m_route == Route::X11;
    m_exported->SetSource(x11 ? nullptr : m_menu.data());
    if (m_tray)
        m_tray->setContextMenu(x11 ? m_menu.data() : nullptr);
}

void TrayStatusItem::PopUpMenu(const QPoint& at)
{
    if (!m_menu || !m_inMenuBar || m_menu->isVisible())
        return;
    m_menu->popup(at.isNull() ? QCursor::pos() : at);
}

void TrayStatusItem::ReleaseMenu()
{
    if (!m_menu)
        return;
    m_exported->SetSource(nullptr);
    if (m_tray)
        m_tray->setContextMenu(nullptr);
    disconnect(m_menu, nullptr, this, nullptr);
    m_menu->deleteLater();
    m_menu = nullptr;
}

void TrayStatusItem::Highlight(bool on)
{
    m_highlighted = on;
    ShowImage();
}

void TrayStatusItem::SetImage(const QIcon& image)
{
    m_image = image;
    ShowImage();
}

void TrayStatusItem::SetAlternateImage(const QIcon& image)
{
    m_alternateImage = image;
    ShowImage();
}

void TrayStatusItem::SetHighlightMode(bool on)
{
    m_highlightMode = on;
    ShowImage();
}

void TrayStatusItem::ShowImage()
{
    const bool alternate = m_highlightMode && m_highlighted && !m_alternateImage.isNull();
    const QIcon& image = alternate ? m_alternateImage : m_image;
    if (m_route == Route::X11)
        m_tray->setIcon(image);
    else
        m_notifierItem->SetIcon(image);
}
