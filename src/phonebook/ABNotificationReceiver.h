#pragma once

#include <QObject>
#include <QString>

// Hears the address book's change notification: marks the snapshot stale at once and
// schedules one refresh, one second after the last notification of a burst. Also writes
// into the log what the book tells the user: that some of its folders are looked at again
// every so often rather than watched, that it cannot be read, and that it can again.
class ABNotificationReceiver : public QObject {
    Q_OBJECT
public:
    // Registers for the address book's notifications of this name.
    void Add(const QString& name);

    // A notification; a null name is one without a name.
    void Received(const QString& name);

    // The book's word to the user (AddressBook::Notice).
    void Notice(const QString& text);
};
