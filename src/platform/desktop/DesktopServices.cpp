#include "platform/desktop/DesktopServices.h"

#include "platform/windows/Alerts.h"
#include "platform/desktop/SchemeHandlers.h"

#include <QCoreApplication>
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

bool DesktopServices::OpenURL(const QString& url, const QString& what,
                              std::function<void(bool opened)> ended)
{
    const bool started = Launch(url, [url, what, ended](bool opened) {
        if (ended)
            ended(opened);
        if (!opened)
            TellLinkNotOpened(url, what);
    });
    if (!started)
        TellLinkNotOpened(url, what);
    return started;
}

QString DesktopServices::FileURL(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

bool DesktopServices::Launch(const QString& url, std::function<void(bool opened)> ended)
{
    const QString scheme = QUrl(url).scheme();
    if (AlwaysHandled(scheme.toLower()))
        return StartOpener(url, std::move(ended));
    // Whether anything takes the scheme is known only once xdg-mime has answered, which
    // the event loop does not wait for.
    SchemeHandlers::DefaultHandler(scheme, QCoreApplication::instance(),
                                   [url, ended](const QString& handler) {
                                       if (handler.isEmpty() || !StartOpener(url, ended))
                                           ended(false);
                                   });
    return true;
}

bool DesktopServices::StartOpener(const QString& url, std::function<void(bool opened)> ended)
{
    // The opener may wait for the program it starts (xdg-open does outside a desktop
    // environment), so its end is awaited without blocking; its messages go to ours.
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, ended](int exitCode, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         ended(status == QProcess::NormalExit && exitCode == 0);
                     });
    opener->start(QStringLiteral("xdg-open"), {url});
    // Only the start is awaited: it is over as soon as xdg-open has been executed or
    // could not be.
    if (!opener->waitForStarted()) {
        delete opener;
        return false;
    }
    return true;
}

void DesktopServices::TellLinkNotOpened(const QString& url, const QString& what)
{
    const QUrl parsed(url);
    TellNotOpened(what, parsed.isLocalFile()
                            ? QStringLiteral("No program on this computer opened the file \"%1\". "
                                             "Open it with a program of your choice.")
                                  .arg(parsed.toLocalFile())
                            : QStringLiteral("No program on this computer opened the link \"%1\".")
                                  .arg(url));
}

void DesktopServices::TellNotOpened(const QString& what, const QString& explanation)
{
    Alerts::Request request;
    request.alertType = 2;
    request.error = QStringLiteral("Could not open %1.").arg(what);
    request.explanation = explanation;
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
