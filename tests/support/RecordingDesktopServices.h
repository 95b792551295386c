#pragma once

#include "platform/DesktopServices.h"

#include <QList>

// Desktop services that open nothing: each URL is recorded and answered with `result`.
class RecordingDesktopServices : public DesktopServices {
public:
    bool OpenURL(const QUrl& url) override;

    QList<QUrl> opened;
    bool result = true;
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
