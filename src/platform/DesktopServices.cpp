#include "platform/DesktopServices.h"

#include "platform/SchemeHandlers.h"

#include <QDesktopServices>

namespace {
std::unique_ptr<DesktopServices>& Installed()
{
    static std::unique_ptr<DesktopServices> services;
    return services;
}

// Schemes that the desktop always has a way to open (a browser, a file manager, mail).
// For any other scheme the link would otherwise reach a browser, or nothing, while the
// call reported success.
bool AlwaysHandled(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("file") || scheme == QLatin1String("mailto");
}
} // namespace

bool DesktopServices::OpenURL(const QUrl& url)
{
    if (!AlwaysHandled(url.scheme().toLower()) && SchemeHandlers::DefaultHandler(url.scheme()).isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

DesktopServices& DesktopServices::Current()
{
    static DesktopServices real;
    return Installed() ? *Installed() : real;
}

void DesktopServices::Install(std::unique_ptr<DesktopServices> services)
{
    Installed() = std::move(services);
}
