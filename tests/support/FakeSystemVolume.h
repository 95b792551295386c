#pragma once

#include "platform/sound/SystemVolume.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// A system volume that remembers every value set on it. An empty volume stands for a
// system without a volume control. Requests are carried out and answered at once, or,
// while `held`, wait in order until AnswerHeld, as requests wait for a slow sound server.
class FakeSystemVolume : public SystemVolume {
public:
    void Volume(VolumeAnswer answer) override;
    void SetVolume(double volume, SetAnswer answer = {}) override;

    // Installs a fake as the current system volume and returns it; the installation lasts
    // until SystemVolume::Install(nullptr).
    static FakeSystemVolume& InstallNew(std::optional<double> volume);

    // Carries out and answers the requests waiting now, in the order they were made;
    // requests that their answers make wait for the next call.
    void AnswerHeld();

    std::optional<double> volume;
    std::vector<double> history;
    bool held = false;

private:
    void Carry(std::function<void()> request);

    std::deque<std::function<void()>> waiting;
};
