#pragma once

#include <QObject>
#include <QString>

// Hears the address book's change notification: marks the snapshot stale at once and
// schedules one refresh, one second after the last notification of a burst.
class ABNotificationReceiver : public QObject {
    Q_OBJECT
public:
    // Registers for the address book's notifications of this name.
    void Add(const QString& name);

    // A notification; a null name is one without a name.
    void Received(const QString& name);
};
