#include "platform/tray/TrayStatusItem.h"

#include "platform/tray/ExportedMenu.h"
#include "platform/tray/PanelPictures.h"
#include "platform/tray/StatusNotifierHostWatch.h"
#include "platform/tray/StatusNotifierItem.h"
#include "platform/tray/XEmbedTrayWatch.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStringList>
#include <QSystemTrayIcon>
#include <algorithm>
#include <utility>

namespace {

const QString MenuPath = QStringLiteral("/MenuBar");
// How often an X11 icon's embedding is looked at until it is seen.
constexpr int EmbedLookMs = 100;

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
    m_steady.setSingleShot(true);
    m_steady.setInterval(RouteSteadyMs);
    connect(&m_steady, &QTimer::timeout, this, [this] {
        if (WantedRoute() != m_coming)
            return;
        // An X11 tray counts as there only by a look asked after the change began: GNOME's goes
        // with its watcher, and an earlier look still shows it.
        if (m_coming == Route::X11 && m_xembed->Answers() < m_answersAtChange + 2)
            m_steady.start();
        else
            Offer(m_coming);
    });
    m_embedding.setSingleShot(true);
    m_embedding.setInterval(EmbedMs);
    connect(&m_embedding, &QTimer::timeout, this, [this] { EmbeddingSeen(false); });
    connect(m_xembed, &XEmbedTrayWatch::IconLooked, this, [this](bool embedded) {
        if (embedded)
            EmbeddingSeen(true);
        else if (m_awaitingEmbedding)
            QTimer::singleShot(EmbedLookMs, this, &TrayStatusItem::CheckEmbedding);
    });
    connect(m_hosts, &StatusNotifierHostWatch::PresenceChanged, this, &TrayStatusItem::FollowDesktop);
    connect(m_hosts, &StatusNotifierHostWatch::WatcherAbsenceChanged, this, &TrayStatusItem::FollowDesktop);
    connect(m_xembed, &XEmbedTrayWatch::PresenceChanged, this, &TrayStatusItem::FollowDesktop);
    // The start waits for the first answer, so the route it brings is taken at once.
    connect(m_hosts, &StatusNotifierHostWatch::FirstAnswer, this, [this] {
        m_known = true;
        Offer(WantedRoute());
        RunWhenKnown();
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
    if (m_hosts->Answered()) {
        m_known = true;
        m_offered = m_coming = WantedRoute();
    }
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
bool TrayStatusItem::Available() const { return m_offered != Route::None; }

bool TrayStatusItem::X11TrayUsable() const
{
    return m_xembed->Present() && m_hosts->WatcherAbsent() && !m_qtIconOnDBus;
}

void TrayStatusItem::WhenAvailabilityChanges(std::function<void()> handler)
{
    m_availabilityChanged = std::move(handler);
}

// The panel's watcher answers a moment after start; an X11 icon is known once it is seen embedded
// or not.
void TrayStatusItem::WhenAvailabilityKnown(std::function<void()> handler)
{
    m_whenKnown.push_back(std::move(handler));
    RunWhenKnown();
}

void TrayStatusItem::RunWhenKnown()
{
    if (!m_known || m_awaitingEmbedding)
        return;
    for (const std::function<void()>& handler : std::exchange(m_whenKnown, {}))
        handler();
}

void TrayStatusItem::WhenMenuAsked(std::function<void()> handler) { m_menuAsked = std::move(handler); }

// A panel shows it where it shows the menu itself, unless it is GNOME Shell's.
bool TrayStatusItem::PanelShowsNestedSubmenus() const { return !m_overDBus || !DesktopIsGnome(); }

TrayStatusItem::Route TrayStatusItem::WantedRoute() const
{
    if (m_hosts->Present())
        return Route::DBus;
    return X11TrayUsable() ? Route::X11 : Route::None;
}

bool TrayStatusItem::MakeX11Icon()
{
    if (m_tray)
        return true;
    if (!m_hosts->WatcherAbsent())
        return false;
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            PopUpMenu(QPoint());
    });
    return true;
}

// A panel came, went or stopped answering: the route it offers is taken once it has stayed.
void TrayStatusItem::FollowDesktop()
{
    if (!m_known)
        return;
    const Route wanted = WantedRoute();
    if (wanted == m_offered) {
        m_steady.stop();
        m_coming = wanted;
    } else if (wanted != m_coming || !m_steady.isActive()) {
        m_coming = wanted;
        m_answersAtChange = m_xembed->Answers();
        m_steady.start();
    }
}

// The item moves to the route offered, and the program is told where the tray came, went or
// changed its kind.
void TrayStatusItem::Offer(Route route)
{
    m_steady.stop();
    m_coming = route;
    const bool wasAvailable = Available();
    const bool wasOverDBus = m_overDBus;
    m_offered = route;
    if (m_inMenuBar && route != m_route)
        Enter(route);
    if ((Available() != wasAvailable || m_overDBus != wasOverDBus) && m_availabilityChanged)
        m_availabilityChanged();
}

// Qt's icon never stands beside the item registered on the bus. Where no tray is there, the item
// stays on the bus with its menu, for the watcher that comes next.
void TrayStatusItem::Enter(Route route)
{
    if (route == Route::X11 && !MakeX11Icon())
        route = Route::None;
    m_route = route;
    m_embedding.stop();
    m_awaitingEmbedding = false;
    if (route != Route::None)
        m_overDBus = route == Route::DBus;
    if (route == Route::X11) {
        m_notifierItem->Hide();
        m_exported->Unregister();
        m_menuOnBus = false;
    }
    HandOverMenu();
    ShowImage();
    if (route == Route::X11) {
        m_tray->show();
        m_embedding.start();
        m_awaitingEmbedding = true;
        CheckEmbedding();
        return;
    }
    if (m_tray)
        m_tray->hide();
    RunWhenKnown();
    // The panel finds the items' pictures by their names.
    PanelPictures::Install();
    if (!m_menuOnBus)
        m_menuOnBus = m_exported->Register(m_bus, MenuPath);
    m_notifierItem->Show(MenuPath);
}

// Qt draws its X11 icon in a window of its own, which the X11 tray takes into itself; on Qt's D-Bus
// route there is no such window.
void TrayStatusItem::CheckEmbedding()
{
    if (!m_awaitingEmbedding)
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QSystemTrayIconSys") && window->isVisible()) {
            m_xembed->LookAtIcon(quint32(window->winId()));
            return;
        }
    }
    QTimer::singleShot(EmbedLookMs, this, &TrayStatusItem::CheckEmbedding);
}

void TrayStatusItem::EmbeddingSeen(bool embedded)
{
    if (!m_awaitingEmbedding || m_route != Route::X11)
        return;
    m_embedding.stop();
    m_awaitingEmbedding = false;
    if (!embedded) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool qtWindow = std::any_of(windows.cbegin(), windows.cend(), [](QWidget* window) {
            return window->inherits("QSystemTrayIconSys");
        });
        // Without its window, Qt's icon went Qt's D-Bus way, and so does every later one of this
        // run; a window the tray did not take is made again when the X11 tray is offered next.
        if (!qtWindow) {
            m_qtIconOnDBus = true;
            qWarning("The X11 tray cannot show Telvanta's item in this run: Qt sent its tray icon "
                     "over D-Bus, as a StatusNotifier watcher came just as the icon was made.");
        }
        m_tray->hide();
        m_tray->deleteLater();
        m_tray = nullptr;
        Offer(Route::None);
        FollowDesktop();
    }
    RunWhenKnown();
}

void TrayStatusItem::Show()
{
    if (m_inMenuBar)
        return;
    m_inMenuBar = true;
    m_overDBus = m_offered == Route::DBus;
    Enter(m_offered);
}

void TrayStatusItem::Close()
{
    if (m_tray)
        m_tray->hide();
    m_notifierItem->Hide();
    m_exported->Unregister();
    m_menuOnBus = false;
    m_inMenuBar = false;
    m_route = Route::None;
    m_embedding.stop();
    m_awaitingEmbedding = false;
    RunWhenKnown();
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
    QMenu* served = x11 ? nullptr : m_menu.data();
    if (served != m_served) {
        m_served = served;
        m_exported->SetSource(served);
    }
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
    m_served = nullptr;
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
    if (m_route == Route::X11 && m_tray)
        m_tray->setIcon(image);
    else
        m_notifierItem->SetIcon(image);
}
