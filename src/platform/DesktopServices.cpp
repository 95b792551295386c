#include "platform/DesktopServices.h"

#include <QDesktopServices>

namespace {
std::unique_ptr<DesktopServices>& Installed()
{
    static std::unique_ptr<DesktopServices> services;
    return services;
}
} // namespace

bool DesktopServices::OpenURL(const QUrl& url) { return QDesktopServices::openUrl(url); }

DesktopServices& DesktopServices::Current()
{
    static DesktopServices real;
    return Installed() ? *Installed() : real;
}

void DesktopServices::Install(std::unique_ptr<DesktopServices> services)
{
    Installed() = std::move(services);
}
