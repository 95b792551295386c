#pragma once

#include "platform/DesktopServices.h"

#include <QStringList>

// Desktop services that open nothing: each URL handed over is recorded as the exact text
// it was, and answered with `result`. A false result is a hand-over that nothing took, so
// the user is told as by the real opener.
class RecordingDesktopServices : public DesktopServices {
public:
    QStringList opened;
    bool result = true;

protected:
    bool Launch(const QString& url, std::function<void()> failed) override;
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
