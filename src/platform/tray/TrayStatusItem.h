#pragma once

#include "platform/StatusItem.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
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
// followed as the desktop announces it (StatusNotifierHostWatch, XEmbedTrayWatch); the route
// is settled when the item is put in the menu bar.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    bool Available() const override;
    void WhenAvailabilityChanges(std::function<void()> handler) override;
    void WhenAvailabilityKnown(std::function<void()> handler) override;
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

private:
    void ShowImage();
    void TellAvailability();
    void ReleaseMenu();
    void Highlight(bool on);
    void HandOverMenu();

    QSystemTrayIcon* m_tray;
    StatusNotifierHostWatch* m_hosts = nullptr;
    XEmbedTrayWatch* m_xembed = nullptr;
    StatusNotifierItem* m_notifierItem = nullptr;
    std::unique_ptr<ExportedMenu> m_exported;
    std::function<void()> m_availabilityChanged;
    std::vector<std::function<void()>> m_whenKnown;
    QPointer<QMenu> m_menu;
    QIcon m_image;
    QIcon m_alternateImage;
    bool m_highlightMode = false;
    bool m_highlighted = false;
    bool m_inMenuBar = false;
    // The item stands in a panel that shows the menu itself: settled by Show.
    bool m_overDBus = false;
};
