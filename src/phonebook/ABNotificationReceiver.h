#pragma once

#include <QObject>
#include <QString>

// Hears the address book's change notification: marks the snapshot stale at once and
// schedules one refresh, one second after the last notification of a burst. Also writes
// into the log the book's word that some of its folders are looked at again every so often
// rather than watched.
class ABNotificationReceiver : public QObject {
    Q_OBJECT
public:
    // Registers for the address book's notifications of this name.
    void Add(const QString& name);

    // A notification; a null name is one without a name.
    void Received(const QString& name);

    // The book cannot watch all its folders; text says which and why.
    void WatchLimitReached(const QString& text);
};
