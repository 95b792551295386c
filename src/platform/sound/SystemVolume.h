#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The system's output volume on the scale 0.0 to 1.0 (the default sink of PulseAudio or
// PipeWire). Where no sound server answers, the volume is unavailable. The sound server is
// asked without waiting for it: requests are carried out one at a time, in the order they
// were made, and answered later from the event loop.
class SystemVolume {
public:
    using VolumeAnswer = std::function<void(std::optional<double>)>;
    using SetAnswer = std::function<void(bool)>;

    virtual ~SystemVolume() = default;
    // `answer` gets the current volume; nullopt when it cannot be read.
    virtual void Volume(VolumeAnswer answer);
    // Sets the volume, clamped to 0.0..1.0; `answer`, when given, learns whether it was set.
    virtual void SetVolume(double volume, SetAnswer answer = {});

    static SystemVolume& Current();
    // Tests put a volume control of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<SystemVolume> volume);

private:
    struct Request {
        QStringList arguments;
        std::function<void(std::optional<QByteArray>)> answer;
    };
    void Pactl(const QStringList& arguments, std::function<void(std::optional<QByteArray>)> answer);
    void RunNext();

    std::deque<Request> pending;
    bool running = false;
    // Answers are delivered to it, so none reaches a volume control that has gone.
    QObject answers;
};
