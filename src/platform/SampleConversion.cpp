#include "platform/SampleConversion.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace SampleConversion {
namespace {

std::vector<float> Samples(const QByteArray& floatSamples)
{
    std::vector<float> samples(size_t(floatSamples.size()) / sizeof(float));
    std::memcpy(samples.data(), floatSamples.constData(), samples.size() * sizeof(float));
    return samples;
}

std::vector<float> Resampled(const std::vector<float>& samples, int from, int to)
{
    if (from == to || samples.empty())
        return samples;
    const size_t count = size_t(std::ceil(double(samples.size()) * to / from));
    std::vector<float> out(count);
    const double step = double(from) / to;
    for (size_t i = 0; i < count; ++i) {
        const double position = i * step;
        const size_t left = std::min(size_t(position), samples.size() - 1);
        const size_t right = std::min(left + 1, samples.size() - 1);
        const double fraction = position - double(left);
        out[i] = float(samples[left] + (samples[right] - samples[left]) * fraction);
    }
    return out;
}

void Write(char* at, float value, QAudioFormat::SampleFormat format)
{
    const double v = std::clamp(double(value), -1.0, 1.0);
    switch (format) {
    case QAudioFormat::UInt8:
        *reinterpret_cast<quint8*>(at) = quint8(std::lround(128.0 + v * 127.0));
        break;
    case QAudioFormat::Int16:
        qToUnaligned(qint16(std::lround(v * 32767.0)), at);
        break;
    case QAudioFormat::Int32:
        qToUnaligned(qint32(std::llround(v * 2147483647.0)), at);
        break;
    case QAudioFormat::Float:
        qToUnaligned(float(v), at);
        break;
    case QAudioFormat::Unknown:
    case QAudioFormat::NSampleFormats:
        break;
    }
}

} // namespace

QByteArray ToFormat(const QByteArray& floatSamples, int rate, const QAudioFormat& target)
{
    if (target.sampleFormat() == QAudioFormat::Unknown || target.sampleRate() <= 0 || rate <= 0)
        return {};
    const std::vector<float> samples = Resampled(Samples(floatSamples), rate, target.sampleRate());
    const int channels = std::max(1, target.channelCount());
    const int bytes = target.bytesPerSample();
    QByteArray out(qsizetype(samples.size()) * channels * bytes, '\0');
    char* at = out.data();
    for (float sample : samples) {
        for (int channel = 0; channel < channels; ++channel) {
            Write(at, sample, target.sampleFormat());
            at += bytes;
        }
    }
    return out;
}

} // namespace SampleConversion
