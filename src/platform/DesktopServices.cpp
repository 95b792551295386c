#include "platform/DesktopServices.h"

#include "platform/Alerts.h"
#include "platform/SchemeHandlers.h"

#include <QProcess>
#include <QUrl>

namespace {
std::unique_ptr<DesktopServices>& Installed()
{
    static std::unique_ptr<DesktopServices> services;
    return services;
}

// Schemes that the desktop always has a way to open (a browser, a file manager, mail).
// For any other scheme xdg-open would hand the link to a browser when nothing registers
// the scheme, and report success.
bool AlwaysHandled(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("file") || scheme == QLatin1String("mailto");
}
} // namespace

bool DesktopServices::OpenURL(const QString& url, const QString& what)
{
    if (Launch(url, [url, what] { TellNotOpened(url, what); }))
        return true;
    TellNotOpened(url, what);
    return false;
}

QString DesktopServices::FileURL(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

bool DesktopServices::Launch(const QString& url, std::function<void()> failed)
{
    const QString scheme = QUrl(url).scheme();
    if (!AlwaysHandled(scheme.toLower()) && SchemeHandlers::DefaultHandler(scheme).isEmpty())
        return false;
    // The opener may wait for the program it starts (xdg-open does outside a desktop
    // environment), so its end is awaited without blocking; its messages go to ours.
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    const auto ended = [opener, failed = std::move(failed)](int exitCode,
                                                            QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0)
            failed();
    };
    QObject::connect(opener, &QProcess::finished, opener, ended);
    opener->start(QStringLiteral("xdg-open"), {url});
    if (!opener->waitForStarted()) {
        delete opener;
        return false;
    }
    return true;
}

void DesktopServices::TellNotOpened(const QString& url, const QString& what)
{
    const QUrl parsed(url);
    Alerts::Request request;
    request.alertType = 2;
    request.error = QStringLiteral("Could not open %1.").arg(what);
    request.explanation =
        parsed.isLocalFile()
            ? QStringLiteral("No program on this computer opened the file \"%1\". Open it with "
                             "a program of your choice.")
                  .arg(parsed.toLocalFile())
            : QStringLiteral("No program on this computer opened the link \"%1\".").arg(url);
    request.defaultText = {Alerts::ButtonText::SystemCaption, {}};
    request.defaultButton = 1;
    request.cancelButton = 0;
    request.movable = true;
    Alerts::Current().StandardAlert(request);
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
