/*
 * Reports reachability from Qt's network information backend, or from the status installed in its
 * place. The backend is loaded at the first question, not at startup.
 */
#include "platform/system/NetworkStatus.h"

#include <QNetworkInformation>

namespace {
std::unique_ptr<NetworkStatus>& Installed()
{
    static std::unique_ptr<NetworkStatus> status;
    return status;
}
} // namespace

bool NetworkStatus::IsConnected()
{
    // Loading is tried once; a backend that loads stays for the run.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation* information = QNetworkInformation::instance();
    if (!loaded || !information)
        return true;
    // Only Disconnected counts as offline: Unknown, and a network that reaches no further than the
    // local site, both read as connected.
    return information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

NetworkStatus& NetworkStatus::Current()
{
    static NetworkStatus real;
    return Installed() ? *Installed() : real;
}

void NetworkStatus::Install(std::unique_ptr<NetworkStatus> status)
{
    Installed() = std::move(status);
}
