/*
 * Gives the update tests a network status of their own choosing and the text of a version file.
 */
#pragma once

#include "platform/system/NetworkStatus.h"

#include <QString>
#include <memory>

// A network status with a fixed answer while it lives, then the real one again.
class ScopedNetworkStatus {
public:
    explicit ScopedNetworkStatus(bool connected)
    {
        // Installing hands over ownership, so the scope itself keeps no pointer.
        NetworkStatus::Install(std::make_unique<Fixed>(connected));
    }
    // Nested scopes do not stack: an inner one ends with nullptr installed, not with the status of
    // the outer one.
    ~ScopedNetworkStatus() { NetworkStatus::Install(nullptr); }
    // The destructor of a copy would end the fixed answer too early.
    ScopedNetworkStatus(const ScopedNetworkStatus&) = delete;
    ScopedNetworkStatus& operator=(const ScopedNetworkStatus&) = delete;

private:
    class Fixed : public NetworkStatus {
    public:
        explicit Fixed(bool connected) : connected(connected) {}
        bool IsConnected() override { return connected; }

    private:
        bool connected;
    };
};

// A version file naming one English entry of Telvanta, as the maker's server writes it.
inline QByteArray VersionFileText(int version, int stage, int nonRelease,
                                  const QString& url = QStringLiteral("https://example.com/Telvanta.zip"),
                                  const QString& title = QStringLiteral("Telvanta 2.4 is out"),
                                  const QString& info = QStringLiteral("New:\n- faster dialling"))
{
    // The three strings are filled in by one call, so a %20 or %1 inside the address or title is
    // not taken for a placeholder. Nothing is escaped: markup in the arguments goes into the file
    // as it is.
    return QStringLiteral("<telvanta>\n<english>\n"
                          "<lastversion>%1</lastversion>\n<laststage>%2</laststage>\n"
                          "<lastnrelease>%3</lastnrelease>\n<downloadurl>%4</downloadurl>\n"
                          "<titletext>%5</titletext>\n<infotext>%6</infotext>\n"
                          "</english>\n</telvanta>\n")
        .arg(version)
        .arg(stage)
        .arg(nonRelease)
        .arg(url, title, info)
        .toUtf8();
}
