#include "platform/TerminationSignals.h"
#include "shell/AppGlobals.h"
#include "shell/Application.h"
#include "shell/MainApp.h"
#include "shell/Menu.h"

#include <QMetaObject>
#include <QStringList>

namespace {

// The first argument that is a link of the program's URL scheme, as the desktop passes
// one when a link is opened with the program; empty when there is none.
QString LinkArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).trimmed().startsWith(QLatin1String("telvanta:"), Qt::CaseInsensitive))
            return arguments.at(i).trimmed();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Telvanta"));
    Application::setOrganizationName(QStringLiteral("Velnor"));
    Application::setApplicationVersion(QStringLiteral(TELVANTA_SHORT_VERSION));

    MainApp mainApp(Menu::Shared());

    // A link opened while a copy runs goes to that copy; this launch ends quietly.
    const QString link = LinkArgument(Application::arguments());
    if (!link.isEmpty() && mainApp.HandOverToRunningCopy(link))
        return 0;

    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::Received, &mainApp, &MainApp::Quit);

    // The start-up is the first event of the event loop, so that a quit it asks for (a
    // refusal, a fatal error) ends the loop like any other.
    QMetaObject::invokeMethod(
        &mainApp,
        [&mainApp, &link] {
            mainApp.Open();
            if (!link.isEmpty() && !AppGlobals::prematureQuit)
                mainApp.HandleURL(link);
        },
        Qt::QueuedConnection);

    const int exitCode = Application::exec();
    Application::closeAllWindows();
    mainApp.Close();
    return exitCode;
}
