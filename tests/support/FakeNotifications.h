#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The desktop's notification server on the session bus, as far as the program uses it,
// answering on a connection of its own as the desktop's would. Test processes share one
// bus, which holds one such server at a time: the fake queues for the name, and a test
// skips when Registered() stays false (another server keeps the name). There it keeps only
// what this process sends, since other tests' programs ask the same server for attention.
class FakeNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static constexpr uint NotificationId = 7;

    // On the session bus, or on the bus at busAddress (a bus of the test's own).
    explicit FakeNotifications(const QString& busAddress = {});
    ~FakeNotifications() override;
    FakeNotifications(const FakeNotifications&) = delete;
    FakeNotifications& operator=(const FakeNotifications&) = delete;

    // Waits a while for the name.
    bool Registered();

    QStringList bodies;
    QVariantList urgencies;
    QList<uint> closed;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout);
    void CloseNotification(uint id);

private:
    bool FromAnotherTest() const;

    QDBusConnection server;
    bool shared;
    bool exported = false;
};
