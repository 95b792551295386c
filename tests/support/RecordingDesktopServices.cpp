/*
 * Records each URL and reports the scripted outcome, either at once by returning false or later
 * through the callback.
 */
#include "support/RecordingDesktopServices.h"

#include <QCoreApplication>
#include <QTimer>

bool RecordingDesktopServices::Launch(const QString& url, std::function<void(bool opened)> ended)
{
    opened.append(url);
    if (!result)
        return false;
    // The outcome is fixed now, so changing `end` before the timer fires has no effect.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [ended, opened = end == End::Opened] { ended(opened); });
    return true;
}

ScopedRecordingDesktopServices::ScopedRecordingDesktopServices()
    : recorder(new RecordingDesktopServices)
{
    DesktopServices::Install(std::unique_ptr<DesktopServices>(recorder));
}

ScopedRecordingDesktopServices::~ScopedRecordingDesktopServices()
{
    DesktopServices::Install(nullptr);
}
