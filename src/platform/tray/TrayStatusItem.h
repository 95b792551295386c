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
// item moves to the route there is while it stands in the menu bar, once that route has stayed
// there for RouteSteadyMs: GNOME turns its extension (watcher and X11 tray alike) off at every
// screen lock and on at unlock, and the X11 tray is looked at only once a second, so a lock
// would otherwise send the item to an X11 tray that is going too. A panel that goes leaves the
// item on the bus with its menu, so that it registers again as soon as a watcher comes back.
//
// Qt's tray icon takes Qt's own D-Bus route, beside this item and under its name, wherever it
// is made while a StatusNotifier watcher owns its name (and waits for that watcher on the spot),
// and Qt keeps the route it chose for the first icon for every later one. So the icon is made
// only once the bus has said that no watcher is there; a watcher can still come while Qt asks,
// so whether a tray shows the item is known only once the icon is seen embedded in the X11 tray,
// or not within EmbedMs. One that has no window of Qt's then went Qt's D-Bus way for good: the
// X11 tray is no route for this run, and the item stays on the bus for a watcher that comes.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~TrayStatusItem() override;

    bool Available() const override;
    void WhenAvailabilityChanges(std::function<void()> handler) override;
    void WhenAvailabilityKnown(std::function<void()> handler) override;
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

    // How long the desktop must offer a new route before the item takes it.
    static constexpr int RouteSteadyMs = 2000;
    // How long an X11 icon may take to be embedded in the X11 tray before it counts as gone
    // Qt's D-Bus way.
    static constexpr int EmbedMs = 5000;

private:
    enum class Route { None, DBus, X11 };

    Route WantedRoute() const;
    bool X11TrayUsable() const;
    bool MakeX11Icon();
    void FollowDesktop();
    void Offer(Route route);
    void Enter(Route route);
    void CheckEmbedding();
    void EmbeddingSeen(bool embedded);
    void RunWhenKnown();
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
    std::function<void()> m_menuAsked;
    std::vector<std::function<void()>> m_whenKnown;
    // Runs while the desktop offers a route other than the one offered last.
    QTimer m_steady;
    // Bounds the wait for the X11 icon to be seen embedded, from its show.
    QTimer m_embedding;
    bool m_awaitingEmbedding = false;
    QPointer<QMenu> m_menu;
    // What the exported menu serves and whether it is on the bus: handed again, it would give
    // every item a new number.
    QPointer<QMenu> m_served;
    bool m_menuOnBus = false;
    QIcon m_image;
    QIcon m_alternateImage;
    // The route the item is in while in the menu bar.
    Route m_route = Route::None;
    // The route the desktop offers, once steady (or at the panel's first answer).
    Route m_offered = Route::None;
    // The route the desktop offers now, while m_steady runs, and the X11 tray's answers until
    // it began to.
    Route m_coming = Route::None;
    quint64 m_answersAtChange = 0;
    // The desktop's first answer came: routes are offered from then on.
    bool m_known = false;
    // Qt's icon went its D-Bus way: no icon of Qt's shows in an X11 tray for this run.
    bool m_qtIconOnDBus = false;
    bool m_highlightMode = false;
    bool m_highlighted = false;
    bool m_inMenuBar = false;
    // The item stands in a panel that shows the menu itself; kept while no tray is there.
    bool m_overDBus = false;
};
