#pragma once

#include <memory>

// Whether the system has a network connection. Where no status backend can be loaded the
// state is unknown, and an unknown state counts as connected. Tests put a fixed answer in
// its place.
class NetworkStatus {
public:
    virtual ~NetworkStatus() = default;

    // False only when the system reports that it is disconnected.
    virtual bool IsConnected();

    static NetworkStatus& Current();
    // Tests put a status of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<NetworkStatus> status);
};
