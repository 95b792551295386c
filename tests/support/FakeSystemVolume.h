#pragma once

#include "platform/SystemVolume.h"

#include <optional>
#include <vector>

// A system volume that remembers every value set on it. An empty volume stands for a
// system without a volume control.
class FakeSystemVolume : public SystemVolume {
public:
    std::optional<double> Volume() override;
    bool SetVolume(double volume) override;

    // Installs a fake as the current system volume and returns it; the installation lasts
    // until SystemVolume::Install(nullptr).
    static FakeSystemVolume& InstallNew(std::optional<double> volume);

    std::optional<double> volume;
    std::vector<double> history;
};
