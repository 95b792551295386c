#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// How often a signal of another program's object has come in on a connection of the test's.
class DBusSignalCount : public QObject {
    Q_OBJECT
public:
    DBusSignalCount(QDBusConnection bus, const QString& service, const QString& path, const QString& interface,
                    const QString& name)
    {
        listening = bus.connect(service, path, interface, name, this, SLOT(Arrived()));
    }

    bool listening = false;
    int count = 0;

public slots:
    void Arrived() { ++count; }
};
