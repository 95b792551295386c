#pragma once

#include "platform/desktop/DesktopServices.h"

#include <QStringList>

// Desktop services that open nothing: each URL handed over is recorded as the exact text
// it was. A false `result` is an opener that cannot be started (xdg-open missing), so the
// user is told at once as by the real opener; otherwise the opener ends as `end` says,
// told from the event loop as the real one's end is.
class RecordingDesktopServices : public DesktopServices {
public:
    // How a started opener ends: it opened the link; xdg-open's exit status 3 (nothing
    // opens the link) or 4 (the program that should open it failed); or it was killed.
    enum class End { Opened, Exit3, Exit4, Killed };

    QStringList opened;
    bool result = true;
    End end = End::Opened;

protected:
    bool Launch(const QString& url, std::function<void(bool opened)> ended) override;
};

// Puts a RecordingDesktopServices in place for the life of the object.
class ScopedRecordingDesktopServices {
public:
    ScopedRecordingDesktopServices();
    ~ScopedRecordingDesktopServices();
    ScopedRecordingDesktopServices(const ScopedRecordingDesktopServices&) = delete;
    ScopedRecordingDesktopServices& operator=(const ScopedRecordingDesktopServices&) = delete;

    RecordingDesktopServices* operator->() const { return recorder; }
    RecordingDesktopServices& operator*() const { return *recorder; }

private:
    RecordingDesktopServices* recorder;
};
