#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

// The StatusNotifier watcher of a desktop whose panel shows tray menus itself (KDE Plasma,
// GNOME's AppIndicator extension, Xfce), as far as Qt's tray asks it: a host is there, and
// items register. Qt then hands the tray's menu to the panel over D-Bus (dbusmenu).
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    // How it takes the watcher's name where another watcher owns it: not at all, in the queue
    // behind the owner (g_bus_own_name without DO_NOT_QUEUE: it gets the name straight from the
    // owner when that one ends), or replacing the owner. Each lets a later one replace it.
    enum class Taking { Alone, Queued, Replacing };

    // On the bus at busAddress, a bus of the test's own, on a connection of its own.
    explicit FakeStatusNotifierWatcher(const QString& busAddress, Taking taking = Taking::Alone);
    ~FakeStatusNotifierWatcher() override;
    FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher&) = delete;
    FakeStatusNotifierWatcher& operator=(const FakeStatusNotifierWatcher&) = delete;

    // It owns the watcher's name, or (queued) waits for it.
    bool Registered() const { return registered; }
    // It owns the watcher's name now.
    bool OwnsName() const;

    bool IsStatusNotifierHostRegistered() const { return hostRegistered; }
    // A panel starts or ends, as the watcher announces it.
    void SetHostRegistered(bool registered);
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return items; }

    // The bus names of the items that registered, in order: for an item registered by its path
    // (as libappindicator's and Telvanta's are), the name of the connection it came from.
    QStringList items;
    bool hostRegistered = true;

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    QString connectionName;
    QDBusConnection bus;
    bool registered = false;
};
