#include "platform/TrayStatusItem.h"

#include "platform/ExportedMenu.h"
#include "platform/PanelPictures.h"
#include "platform/StatusNotifierHostWatch.h"
#include "platform/StatusNotifierItem.h"
#include "platform/XEmbedTrayWatch.h"

#include <QCursor>
#include <QDBusConnection>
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

TrayStatusItem::TrayStatusItem()
    : m_tray(new QSystemTrayIcon(this)), m_exported(std::make_unique<ExportedMenu>())
{
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_menu)
            m_menu->popup(QCursor::pos());
    });
    const QDBusConnection bus = QDBusConnection::sessionBus();
    m_notifierItem = new StatusNotifierItem(bus, this);
    m_hosts = new StatusNotifierHostWatch(bus, this);
    m_xembed = new XEmbedTrayWatch(this);
    connect(m_hosts, &StatusNotifierHostWatch::PresenceChanged, this, &TrayStatusItem::TellAvailability);
    connect(m_xembed, &XEmbedTrayWatch::PresenceChanged, this, &TrayStatusItem::TellAvailability);
    connect(m_hosts, &StatusNotifierHostWatch::FirstAnswer, this, [this] {
        for (const std::function<void()>& handler : std::exchange(m_whenKnown, {}))
            handler();
    });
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
bool TrayStatusItem::Available() const { return m_hosts->Present() || m_xembed->Present(); }

void TrayStatusItem::WhenAvailabilityChanges(std::function<void()> handler)
{
    m_availabilityChanged = std::move(handler);
}

// The X11 tray is looked for before the watch is made; the panel's watcher answers later.
void TrayStatusItem::WhenAvailabilityKnown(std::function<void()> handler)
{
    if (m_hosts->Answered() || m_xembed->Present())
        handler();
    else
        m_whenKnown.push_back(std::move(handler));
}

// A panel shows it where it shows the menu itself, unless it is GNOME Shell's.
bool TrayStatusItem::PanelShowsNestedSubmenus() const { return !m_overDBus || !DesktopIsGnome(); }

void TrayStatusItem::TellAvailability()
{
    // A panel that shows status items itself came or went: the item moves to the route there is.
    if (m_inMenuBar && m_hosts->Present() != m_overDBus) {
        Close();
        Show();
    }
    if (m_availabilityChanged)
        m_availabilityChanged();
}

void TrayStatusItem::Show()
{
    m_inMenuBar = true;
    m_overDBus = m_hosts->Present();
    HandOverMenu();
    ShowImage();
    if (m_overDBus) {
        // The panel finds the items' pictures by their names.
        PanelPictures::Install();
        m_exported->Register(QDBusConnection::sessionBus(), MenuPath);
        m_notifierItem->Show(MenuPath);
    } else {
        m_tray->show();
    }
}

void TrayStatusItem::Close()
{
    m_tray->hide();
    m_notifierItem->Hide();
    m_exported->Unregister();
    m_inMenuBar = false;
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
    if (m_overDBus) {
        m_tray->setContextMenu(nullptr);
        m_exported->SetSource(m_menu);
    } else {
        m_exported->SetSource(nullptr);
        m_tray->setContextMenu(m_inMenuBar ? m_menu.data() : nullptr);
    }
}

void TrayStatusItem::ReleaseMenu()
{
    if (!m_menu)
        return;
    m_exported->SetSource(nullptr);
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
    if (m_overDBus)
        m_notifierItem->SetIcon(image);
    else
        m_tray->setIcon(image);
}
