#pragma once

#include <memory>
#include <optional>

// The system's output volume on the scale 0.0 to 1.0 (the default sink of PulseAudio or
// PipeWire). Where no sound server answers, the volume is unavailable.
class SystemVolume {
public:
    virtual ~SystemVolume() = default;
    // The current volume; nullopt when it cannot be read.
    virtual std::optional<double> Volume();
    // Sets the volume, clamped to 0.0..1.0; false when it cannot be set.
    virtual bool SetVolume(double volume);

    static SystemVolume& Current();
    // Tests put a volume control of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<SystemVolume> volume);
};
