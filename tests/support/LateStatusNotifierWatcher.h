#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>

// A StatusNotifier watcher that comes just as the program makes its X11 icon: the program's own
// question finds no watcher (its first answer is the bus's "no owner"), and the next one asked,
// Qt's as it makes the icon, finds it there with a host, as the watcher of a panel that starts
// then would. It stays, and takes every item that registers.
class LateStatusNotifierWatcher : public QDBusVirtualObject {
    Q_OBJECT
public:
    // On the bus at busAddress, a bus of the test's own, on a connection of its own.
    explicit LateStatusNotifierWatcher(const QString& busAddress);
    ~LateStatusNotifierWatcher() override;
    LateStatusNotifierWatcher(const LateStatusNotifierWatcher&) = delete;
    LateStatusNotifierWatcher& operator=(const LateStatusNotifierWatcher&) = delete;

    bool Registered() const { return registered; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The bus names of the items that registered, in order, as the watcher takes them: the
    // name given, or for a path the connection it came from.
    QStringList items;
    // The questions about a host it was asked.
    int questions = 0;

private:
    QString connectionName;
    QDBusConnection bus;
    bool registered = false;
};
