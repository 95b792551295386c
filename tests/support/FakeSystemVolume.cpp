/*
 * Turns each read or set into a closure that Carry runs at once or queues while held.
 */
#include "support/FakeSystemVolume.h"

void FakeSystemVolume::Volume(VolumeAnswer answer)
{
    // Reads the volume when carried out, not when asked: behind a held set to 0.5 it answers 0.5.
    Carry([this, answer] { answer(volume); });
}

void FakeSystemVolume::SetVolume(double value, SetAnswer answer)
{
    Carry([this, value, answer] {
        // Without a volume control nothing is stored or added to history, and the answer is false.
        const bool set = volume.has_value();
        if (set) {
            volume = value;
            history.push_back(value);
        }
        if (answer)
            answer(set);
    });
}

void FakeSystemVolume::Carry(std::function<void()> request)
{
    if (held)
        waiting.push_back(std::move(request));
    else
        request();
}

void FakeSystemVolume::AnswerHeld()
{
    // The count is fixed at the start: with two waiting, a third that the first one's answer
    // queues stays behind.
    for (size_t count = waiting.size(); count > 0; --count) {
        std::function<void()> request = std::move(waiting.front());
        waiting.pop_front();
        request();
    }
}

FakeSystemVolume& FakeSystemVolume::InstallNew(std::optional<double> volume)
{
    auto fake = std::make_unique<FakeSystemVolume>();
    fake->volume = volume;
    FakeSystemVolume& installed = *fake;
    SystemVolume::Install(std::move(fake));
    return installed;
}
