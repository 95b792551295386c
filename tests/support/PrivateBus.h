#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus daemon of the test's own, so that what a test puts on the bus is seen by no
// other test process and the test sees nothing of theirs. Each Connect opens another
// connection to it; all close when the bus goes.
class PrivateBus {
public:
    // A session bus lets in only the user who runs it (and root); a bus for a program that
    // the test runs as another user lets every user in.
    enum class Users { Own, Any };

    explicit PrivateBus(Users users = Users::Own);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool IsRunning() const { return !address.isEmpty(); }
    // Where programs started by the test find the bus (their DBUS_SESSION_BUS_ADDRESS).
    const QString& Address() const { return address; }
    QDBusConnection Connect();

private:
    QTemporaryDir configFolder;
    QProcess daemon;
    QString address;
    QStringList connectionNames;
};
