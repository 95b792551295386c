#include "app/Application.h"
#include "app/LinkCheck.h"
#include "app/MainApp.h"
#include "app/SubsystemInstall.h"
#include "platform/desktop/DisplaySession.h"
#include "platform/process/TerminationSignals.h"
#include "platform/process/ThreadRoom.h"
#include "shell/Menu.h"

#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

// The first argument that is a link of the program's URL scheme or a "tel:" link, as the
// desktop passes one when a link is opened with the program; empty when there is none.
QString LinkArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i).trimmed();
        if (argument.startsWith(QLatin1String("telvanta:"), Qt::CaseInsensitive)
            || argument.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            return argument;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    ThreadRoom::KeepQtPool();
    // Qt settles on its platform while the application object is made; where none can
    // start, the program says so in one line and ends with status 1.
    DisplaySession::PlatformArguments arguments(argc, argv);
    std::optional<DisplaySession::PlatformStart> platformStart(std::in_place, arguments);
    Application app(arguments.Count(), arguments.Values());
    platformStart.reset();
    Application::setApplicationName(QStringLiteral("Telvanta"));
    Application::setOrganizationName(QStringLiteral("Velnor"));
    Application::setApplicationVersion(QStringLiteral(TELVANTA_SHORT_VERSION));

    InstallSubsystems();
    MainApp mainApp(Menu::Shared());

    // Also while this launch waits for a running copy or shows that none answered.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::Received, &mainApp,
                     &MainApp::QuitOnSignal);

    // A launch while a copy runs goes to that copy: its link, or else a reopen that brings
    // the copy's Phone Book window to the front. This launch then ends quietly, or says
    // that the copy did not answer.
    const QString link = LinkArgument(Application::arguments());
    // A link that cannot be carried out is refused here, whether or not a copy runs, so
    // that the program that passed it learns so from the exit status and standard error.
    if (const QString refusal = LinkCheck::RefusalOf(link); !refusal.isEmpty()) {
        std::fprintf(stderr, "Telvanta did not dial the link. %s\n", qUtf8Printable(refusal));
        return 2;
    }
    switch (mainApp.HandOverToRunningCopy(link)) {
    case MainApp::HandOver::Delivered:
        return 0;
    case MainApp::HandOver::Failed:
        mainApp.ReportFailedHandOver(link);
        return link.isEmpty() ? 0 : 1;
    case MainApp::HandOver::NoRunningCopy:
        break;
    }

    // Short of threads, the program would hang at its first call on the session bus, or hold
    // its bus name and never answer while a window waits for Qt's painting threads: it says
    // why and ends before either. A launch that only handed its link over needed none.
    if (const QString lacking = ThreadRoom::StartQtThreads(); !lacking.isEmpty()) {
        std::fprintf(stderr,
                     "Telvanta cannot run: the system lets it start no further thread (%s). Raise the "
                     "limit of processes (ulimit -u) or end other programs, and start Telvanta again.\n",
                     qUtf8Printable(lacking));
        return 1;
    }

    return mainApp.Run(link);
}
