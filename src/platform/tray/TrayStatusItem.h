#pragma once

#include "platform/tray/StatusItem.h"

#include <QDBusConnection>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class ExportedMenu;
class QSystemTrayIcon;
class StatusNotifierHostWatch;
class StatusNotifierItem;
class XEmbedTrayWatch;

// The status item as a system-tray icon. A click on the icon opens its menu, as a click
// on a menu-bar item would. Where the desktop's panel shows status items itself (a
// StatusNotifier host, reached over D-Bus), the program's own StatusNotifierItem and
// ExportedMenu hand it the picture and the menu, with texts written for that route; an X11
// tray gets a QSystemTrayIcon that shows the menu as it is. Whether either is there is
// followed as the desktop announces it (StatusNotifierHostWatch, XEmbedTrayWatch), and the
// item moves to the route there is while it stands in the menu bar. A panel that goes (GNOME
// turns its extension off at every screen lock) leaves the item on the bus with its menu, so
// that it registers again as soon as a watcher comes back.
//
// Qt's tray icon takes Qt's own D-Bus route, beside this item and under its name, wherever it
// is made while a StatusNotifier watcher owns its name (and waits for that watcher on the spot),
// and Qt keeps the route it chose for the first icon for every later one. So the icon is made
// only once the bus has said that no watcher is there, which leaves Qt the X11 route for good.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~TrayStatusItem() override;

    bool Available() const override;
    void WhenAvailabilityChanges(std::function<void()> handler) override;
    void WhenAvailabilityKnown(std::function<void()> handler) override;
    void WhenTrayLost(std::function<void()> handler) override;
    void WhenMenuAsked(std::function<void()> handler) override;
    bool InMenuBar() const override { return m_inMenuBar; }
    void Show() override;
    void Close() override;

    QMenu* Menu() const override { return m_menu; }
    void SetMenu(QMenu* menu) override;

    QIcon Image() const override { return m_image; }
    void SetImage(const QIcon& image) override;
    QIcon AlternateImage() const override { return m_alternateImage; }
    void SetAlternateImage(const QIcon& image) override;
    bool HighlightMode() const override { return m_highlightMode; }
    void SetHighlightMode(bool on) override;
    bool PanelShowsMenu() const override { return m_overDBus; }
    bool PanelShowsNestedSubmenus() const override;

    // How long a tray may be away before it counts as lost.
    static constexpr int GraceMs = 8000;

private:
    enum class Route { None, DBus, X11 };

    Route WantedRoute() const;
    bool X11TrayUsable() const;
    void MakeX11Icon();
    void FollowDesktop();
    void TakeRoute();
    void Enter(Route route);
    void ShowImage();
    void ReleaseMenu();
    void Highlight(bool on);
    void HandOverMenu();
    void PopUpMenu(const QPoint& at);

    QDBusConnection m_bus;
    // Made once no watcher is on the bus (see above); nullptr before.
    QSystemTrayIcon* m_tray = nullptr;
    StatusNotifierHostWatch* m_hosts = nullptr;
    XEmbedTrayWatch* m_xembed = nullptr;
    StatusNotifierItem* m_notifierItem = nullptr;
    std::unique_ptr<ExportedMenu> m_exported;
    std::function<void()> m_availabilityChanged;
    std::function<void()> m_trayLost;
    std::function<void()> m_menuAsked;
    std::vector<std::function<void()>> m_whenKnown;
    QTimer m_grace;
    QPointer<QMenu> m_menu;
    QIcon m_image;
    QIcon m_alternateImage;
    Route m_route = Route::None;
    bool m_available = false;
    bool m_highlightMode = false;
    bool m_highlighted = false;
    bool m_inMenuBar = false;
    // The item stands in a panel that shows the menu itself; kept while no tray is there.
    bool m_overDBus = false;
};
