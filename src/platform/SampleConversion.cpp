/*
 * Converts mono float samples in three steps: ToFormat copies the bytes into floats, Resampled
 * filters them to the target rate, and Write encodes each result once per channel. Resampling
 * comes before the copying to channels, so the filter runs once however many there are, and
 * rounding to the sample type comes last. No state passes from one call to the next, so each
 * buffer is filtered on its own.
 */
#include "platform/SampleConversion.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <numbers>
#include <vector>

namespace SampleConversion {
namespace {

std::vector<float> Samples(const QByteArray& floatSamples)
{
    // Bytes that do not fill a whole float are dropped: 10 bytes give 2 samples. The copy also
    // avoids reading floats from an address that may not be aligned.
    std::vector<float> samples(size_t(floatSamples.size()) / sizeof(float));
    std::memcpy(samples.data(), floatSamples.constData(), samples.size() * sizeof(float));
    return samples;
}

// Windowed-sinc (Lanczos) interpolation: linear interpolation would damp the upper
// keypad frequencies by more than 1 dB and unbalance the pairs.
constexpr int LobesEachSide = 16;
constexpr qint64 MaxKernelTable = 4096;

double Sinc(double x)
{
    if (std::abs(x) < 1e-12)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

std::vector<float> Resampled(const std::vector<float>& samples, int from, int to)
{
    if (from == to || samples.empty())
        return samples;
    // Below the source rate the kernel widens so that it also filters out what the
    // target rate cannot carry.
    const double cutoff = std::min(1.0, double(to) / from);
    // From 48000 to 24000 the cutoff is 0.5, so the kernel reaches 32 source samples each way and
    // has 65 weights.
    const double halfWidth = LobesEachSide / cutoff;
    const int reach = int(std::ceil(halfWidth));
    auto kernel = [&](double fraction, std::vector<double>& weights) {
        weights.resize(size_t(2 * reach + 1));
        for (int d = -reach; d <= reach; ++d) {
            const double x = fraction - d;
            // The leading cutoff factor keeps the level about the same when a wider kernel adds up
            // more samples.
            weights[size_t(d + reach)] =
                std::abs(x) < halfWidth ? cutoff * Sinc(cutoff * x) * Sinc(x / halfWidth) : 0.0;
        }
    };
    // An output sample falls at one of to / gcd(from, to) positions between two source
    // samples; the usual rates have few of them, so their weights are worked out once.
    const qint64 step = std::gcd(from, to);
    // From 44100 to 48000 the step is 300, giving 160 phases. Above MaxKernelTable the table stays
    // empty and the loop works out weights for each output sample, which bounds the memory.
    const qint64 phases = to / step;
    std::vector<std::vector<double>> table(phases <= MaxKernelTable ? size_t(phases) : 0);
    for (size_t phase = 0; phase < table.size(); ++phase)
        kernel(double(qint64(phase) * step) / to, table[phase]);

    const qint64 last = qint64(samples.size()) - 1;
    const size_t count = size_t(std::ceil(double(samples.size()) * to / from));
    std::vector<float> out(count);
    std::vector<double> scratch;
    for (size_t i = 0; i < count; ++i) {
        // Whole-number positions in 64 bits neither drift nor overflow in long buffers. From 44100
        // to 48000, output 1 has base 0 and remainder 44100, so it uses table entry 147.
        const qint64 scaled = qint64(i) * from;
        const qint64 base = scaled / to;
        const qint64 remainder = scaled % to;
        const std::vector<double>* weights = &scratch;
        if (table.empty())
            kernel(double(remainder) / to, scratch);
        else
            weights = &table[size_t(remainder / step)];
        double sum = 0.0;
        for (int d = -reach; d <= reach; ++d) {
            const qint64 j = base + d;
            // Source samples beyond either end count as silence.
            if (j >= 0 && j <= last)
                sum += samples[size_t(j)] * (*weights)[size_t(d + reach)];
        }
        out[i] = float(sum);
    }
    return out;
}

void Write(char* at, float value, QAudioFormat::SampleFormat format)
{
    // The filter can overshoot full scale, and the integer types could not hold the result.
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
    // Also keeps zero rates out of the divisions in Resampled.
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
