/*
 * Reads and sets the default sink's volume by running pactl and waiting for it, so a call blocks
 * its thread until pactl ends or the timeout passes. Volume() parses pactl's text and SetVolume()
 * hands it a raw number; both convert between 0.0..1.0 and PulseAudio's own scale. Callers get the
 * object from Current(), which prefers the one that Install() put in place.
 */
#include "platform/SystemVolume.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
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

// Runs pactl with an argument list (no shell) and gives its output, or nullopt when
// pactl is missing, hangs or fails (no server).
std::optional<QByteArray> Pactl(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The C locale keeps pactl's output untranslated for the parsing in Volume().
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("pactl"), arguments, QIODevice::ReadOnly);
    // Also false when pactl could not be started. After a kill the second wait lets the process
    // end before QProcess is destroyed, so a hang can cost two timeouts, 6 seconds.
    if (!process.waitForFinished(PactlTimeoutMs)) {
        process.kill();
        process.waitForFinished(PactlTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}
} // namespace

std::optional<double> SystemVolume::Volume()
{
    const std::optional<QByteArray> output =
        Pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    if (!output)
        return std::nullopt;
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: ..."; the first
    // channel stands for the sink.
    static const QRegularExpression firstChannel(QStringLiteral("(\\d+)\\s*/\\s*\\d+%"));
    const QRegularExpressionMatch match = firstChannel.match(QString::fromUtf8(*output));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double raw = match.captured(1).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // 32768 gives 0.5; a sink amplified to 98304 (150 %) reads as 1.0.
    return std::clamp(raw / NormalVolume, 0.0, 1.0);
}

bool SystemVolume::SetVolume(double volume)
{
    // std::clamp lets NaN through, and rounding it gives no defined number.
    if (std::isnan(volume))
        return false;
    const QString raw = QString::number(std::lround(std::clamp(volume, 0.0, 1.0) * NormalVolume));
    return Pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), raw})
        .has_value();
}

SystemVolume& SystemVolume::Current()
{
    static SystemVolume real;
    // The reference holds until the next Install(), which destroys the object installed before.
    return Installed() ? *Installed() : real;
}

void SystemVolume::Install(std::unique_ptr<SystemVolume> volume) { Installed() = std::move(volume); }
