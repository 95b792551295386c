/*
 * Reads and sets the default sink's volume by running pactl, one command at a time. Volume and
 * SetVolume build the arguments and wrap the caller's callback; Pactl queues the request, and
 * RunNext starts the next once the one before has been answered. The queue and its running flag
 * have no lock, so calls and answers belong on one thread.
 */
#include "platform/sound/SystemVolume.h"

#include "platform/system/ProgramQuery.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
constexpr int PactlTimeoutMs = 3000;
// PulseAudio's volume scale: 65536 is 100 %, the volume mixers show.
constexpr double NormalVolume = 65536.0;

std::unique_ptr<SystemVolume>& Installed()
{
    static std::unique_ptr<SystemVolume> volume;
    return volume;
}

std::optional<double> ParseVolume(const QByteArray& output)
{
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: ..."; the first
    // channel stands for the sink.
    static const QRegularExpression firstChannel(QStringLiteral("(\\d+)\\s*/\\s*\\d+%"));
    const QRegularExpressionMatch match = firstChannel.match(QString::fromUtf8(output));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double raw = match.captured(1).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // 32768 gives 0.5. A sink amplified beyond 100 %, say 98304, reads as 1.0.
    return std::clamp(raw / NormalVolume, 0.0, 1.0);
}
} // namespace

void SystemVolume::Volume(VolumeAnswer answer)
{
    Pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")},
          [answer = std::move(answer)](const std::optional<QByteArray>& output) {
              answer(output ? ParseVolume(*output) : std::nullopt);
          });
}

void SystemVolume::SetVolume(double volume, SetAnswer answer)
{
    // A NaN passes through std::clamp unchanged and std::lround has no defined result for it, so
    // it is refused here. The refusal is posted, so that here too the answer never runs inside
    // SetVolume.
    if (std::isnan(volume)) {
        if (answer)
            QMetaObject::invokeMethod(&answers, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    // pactl takes a bare integer as a raw volume: 0.5 is sent as "32768", and 1.7 as "65536".
    const QString raw = QString::number(std::lround(std::clamp(volume, 0.0, 1.0) * NormalVolume));
    Pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), raw},
          [answer = std::move(answer)](const std::optional<QByteArray>& output) {
              if (answer)
                  answer(output.has_value());
          });
}

void SystemVolume::Pactl(const QStringList& arguments,
                         std::function<void(std::optional<QByteArray>)> answer)
{
    pending.push_back({arguments, std::move(answer)});
    if (!running)
        RunNext();
}

void SystemVolume::RunNext()
{
    if (pending.empty()) {
        running = false;
        return;
    }
    running = true;
    Request request = std::move(pending.front());
    pending.pop_front();
    // A set that overtook the read before it would leave the wrong volume to go back to,
    // so the next request starts only once this one has been answered.
    ProgramQuery::Ask(QStringLiteral("pactl"), request.arguments, PactlTimeoutMs, &answers,
                      [this, answer = std::move(request.answer)](
                          const std::optional<QByteArray>& output) {
                          // The running flag is still set here, so a request made inside the
                          // answer only joins the queue, and RunNext then takes it in its turn.
                          answer(output);
                          RunNext();
                      });
}

SystemVolume& SystemVolume::Current()
{
    static SystemVolume real;
    return Installed() ? *Installed() : real;
}

void SystemVolume::Install(std::unique_ptr<SystemVolume> volume) { Installed() = std::move(volume); }
