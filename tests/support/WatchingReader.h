#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <sys/types.h>

// A process of another user of the machine that reads what is written in a folder, as one
// who shares the machine would: it watches the folder with inotify and opens each file at
// once as it appears there, and again each time it is asked to look, for as long as the file
// stands there. A file it opened stays open, and its bytes are read at the end: what that
// file held last, however its access changed afterwards (an open descriptor is not revoked).
// It runs wholly as that user, files included, and reaches the folder only through the
// watch and a handle of it taken before it became the user, so the folder alone must let the
// user search it. Only root can start it, so tests that need it skip elsewhere. It ends by
// itself after 90 s at the most.
class WatchingReader {
public:
    WatchingReader(const QString& folder, uid_t user);
    ~WatchingReader();
    WatchingReader(const WatchingReader&) = delete;
    WatchingReader& operator=(const WatchingReader&) = delete;

    // It watches the folder as the other user.
    bool Watching() const { return m_watching; }

    // Tries again each file that appeared and could not be opened yet; returns once it has,
    // false where it did not answer (it ended).
    bool Look();

    struct Report {
        // The name of each file that appeared in the folder, in order.
        QStringList appeared;
        // The bytes of each file it could open, by name.
        std::multimap<QString, QByteArray> read;
    };
    // Ends it and tells what it saw and read.
    Report End();

private:
    pid_t m_child = -1;
    int m_command = -1;
    bool m_watching = false;
};
