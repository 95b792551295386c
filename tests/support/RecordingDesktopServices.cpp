#include "support/RecordingDesktopServices.h"

bool RecordingDesktopServices::Launch(const QString& url, std::function<void()>)
{
    opened.append(url);
    return result;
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
