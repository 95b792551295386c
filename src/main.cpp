#include "shell/Application.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Telvanta"));
    Application::setOrganizationName(QStringLiteral("Velnor"));
    Application::setApplicationVersion(QStringLiteral(TELVANTA_SHORT_VERSION));
    return Application::exec();
}
