#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QIcon>
#include <QPoint>
#include <QVariant>

class QDBusServiceWatcher;

// The status item as a panel that shows status items itself sees it over D-Bus
// (org.kde.StatusNotifierItem, registered with org.kde.StatusNotifierWatcher): its picture and
// its menu, which the panel opens itself at a click. It answers every property these panels
// ask for (GNOME's AppIndicator extension logs an error for each one missing). Nothing here
// waits for the bus: names and the registration are asked for and answered later.
class StatusNotifierItem : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit StatusNotifierItem(const QDBusConnection& bus, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Puts the item on the bus, its menu served at menuPath, and registers it with the
    // watcher, again with each new owner of the watcher's name.
    void Show(const QString& menuPath);
    void Hide();
    bool Shown() const { return m_shown; }
    void SetIcon(const QIcon& icon);
    // The picture the panel is given.
    const QIcon& Icon() const { return m_icon; }
    // The name the item goes by on the bus, once it has it.
    QString Service() const { return m_named ? m_service : QString(); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    static const QString Path;

    // How the panel told of a click on the item: Activate (LXQt's and MATE's left click,
    // GNOME's double click), SecondaryActivate (a middle click), ContextMenu (a panel that holds
    // no menu of the item's).
    enum class Click { Activate, SecondaryActivate, ContextMenu };
    Q_ENUM(Click)

signals:
    // A click on the item, at a point of the screen (0, 0 where the panel did not say).
    void Clicked(StatusNotifierItem::Click click, const QPoint& at);

private:
    void RegisterWithWatcher();
    QVariantMap Properties() const;
    void Signal(const QString& member);

    QDBusConnection m_bus;
    QString m_service;
    QString m_menuPath;
    QDBusServiceWatcher* m_watcher = nullptr;
    QIcon m_icon;
    QVariant m_pixmaps;
    bool m_shown = false;
    bool m_named = false;
};
