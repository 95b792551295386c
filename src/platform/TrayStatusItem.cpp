#include "platform/TrayStatusItem.h"

#include "platform/ExportedMenu.h"
#include "platform/PanelPictures.h"
#include "platform/StatusNotifierHostWatch.h"
#include "platform/XEmbedTrayWatch.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TrayStatusItem::TrayStatusItem()
    : m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_menu)
            m_menu->popup(QCursor::pos());
    });
    // Qt settles the route with the tray icon: a menu it hands over D-Bus gets a platform
    // menu as soon as it is given; one for an X11 tray does not.
    auto exported = std::make_unique<ExportedMenu>();
    m_tray->setContextMenu(exported->Copy());
    if (exported->Copy()->platformMenu()) {
        m_exported = std::move(exported);
        // The panel finds the items' pictures by their names.
        PanelPictures::Install();
    } else {
        m_tray->setContextMenu(nullptr);
    }
    // Qt took the D-Bus route because a host was there as the icon was made: that holds
    // until the watcher's own answer comes.
    m_hosts = new StatusNotifierHostWatch(QDBusConnection::sessionBus(), m_exported != nullptr, this);
    m_xembed = new XEmbedTrayWatch(this);
    connect(m_hosts, &StatusNotifierHostWatch::PresenceChanged, this, &TrayStatusItem::TellAvailability);
    connect(m_xembed, &XEmbedTrayWatch::PresenceChanged, this, &TrayStatusItem::TellAvailability);
}

TrayStatusItem::~TrayStatusItem()
{
    // The tray first, while the menus it was given still live.
    delete m_tray;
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

void TrayStatusItem::TellAvailability()
{
    if (m_availabilityChanged)
        m_availabilityChanged();
}

void TrayStatusItem::Show()
{
    m_inMenuBar = true;
    m_tray->show();
}

void TrayStatusItem::Close()
{
    m_tray->hide();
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
    if (m_exported)
        m_exported->SetSource(menu);
    else
        m_tray->setContextMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_highlighted = true;
        ShowImage();
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_highlighted = false;
        ShowImage();
    });
}

void TrayStatusItem::ReleaseMenu()
{
    if (!m_menu)
        return;
    if (m_exported)
        m_exported->SetSource(nullptr);
    else
        m_tray->setContextMenu(nullptr);
    disconnect(m_menu, nullptr, this, nullptr);
    m_menu->deleteLater();
    m_menu = nullptr;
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
    m_tray->setIcon(alternate ? m_alternateImage : m_image);
}
