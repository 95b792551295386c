#include "support/FakeSystemVolume.h"

std::optional<double> FakeSystemVolume::Volume() { return volume; }

bool FakeSystemVolume::SetVolume(double value)
{
    if (!volume)
        return false;
    volume = value;
    history.push_back(value);
    return true;
}

FakeSystemVolume& FakeSystemVolume::InstallNew(std::optional<double> volume)
{
    auto fake = std::make_unique<FakeSystemVolume>();
    fake->volume = volume;
    FakeSystemVolume& installed = *fake;
    SystemVolume::Install(std::move(fake));
    return installed;
}
