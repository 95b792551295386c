/*
 * Converts mono float samples to a device's rate, channel count and sample type, either whole or
 * in pieces as a reader asks. Both ways share one path: the resampler computes an output sample
 * from its index alone, and WriteFrames encodes it once per channel. As no sample depends on the
 * one before, pieces of a stream join without seams and equal the whole conversion. The stream's
 * only progress is its next frame index, which moves forward with each read.
 */
#include "platform/sound/SampleConversion.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <numbers>
#include <vector>

namespace SampleConversion {

// Windowed-sinc (Lanczos) interpolation: linear interpolation would damp the upper
// keypad frequencies by more than 1 dB and unbalance the pairs.
class Resampler {
public:
    Resampler(const QByteArray& floatSamples, int from, int to)
        : m_samples(size_t(floatSamples.size()) / sizeof(float))
        , m_from(from)
        , m_to(to)
    {
        if (m_samples.empty())
            return;
        // Copied byte by byte because a QByteArray promises no float alignment; bytes after the
        // last whole float are left out.
        std::memcpy(m_samples.data(), floatSamples.constData(), m_samples.size() * sizeof(float));
        if (from == to)
            return;
        // Below the source rate the kernel widens so that it also filters out what the
        // target rate cannot carry.
        m_cutoff = std::min(1.0, double(to) / from);
        // From 48000 to 24000 the cutoff is 0.5, so the half width is 32 source samples and each
        // output sample takes 65 weights. When the rate goes up the cutoff stays 1 and there are
        // 33.
        m_halfWidth = LobesEachSide / m_cutoff;
        m_reach = int(std::ceil(m_halfWidth));
        // An output sample falls at one of to / gcd(from, to) positions between two source
        // samples; the usual rates have few of them, so their weights are worked out once.
        m_step = std::gcd(from, to);
        // From 8000 to 44100 the gcd is 100, which gives 441 phases. Rates with more than 4096
        // phases leave the table empty, and At then works out the weights for each sample.
        const qint64 phases = to / m_step;
        m_table.resize(phases <= MaxKernelTable ? size_t(phases) : 0);
        for (size_t phase = 0; phase < m_table.size(); ++phase)
            Kernel(double(qint64(phase) * m_step) / to, m_table[phase]);
    }

    qint64 Count() const
    {
        if (m_from == m_to)
            return qint64(m_samples.size());
        // Rounded up, so that the last output sample still starts before the end of the source: 3
        // samples from 8000 to 44100 give 16.54, so 17.
        return qint64(std::ceil(double(m_samples.size()) * m_to / m_from));
    }

    // The index must lie from 0 to Count() − 1. Without a table this const method writes to
    // m_scratch, so two threads must not share a resampler.
    float At(qint64 i) const
    {
        if (m_from == m_to || m_samples.empty())
            return m_samples[size_t(i)];
        // Integer arithmetic keeps the position exact however long the sound is. From 8000 to
        // 44100, sample 6 gives 48000: base 1, remainder 3900, table row 39. The product needs 64
        // bits: from 48000, an int would overflow at sample 44740.
        const qint64 scaled = i * m_from;
        const qint64 base = scaled / m_to;
        const qint64 remainder = scaled % m_to;
        const std::vector<double>* weights = &m_scratch;
        if (m_table.empty())
            Kernel(double(remainder) / m_to, m_scratch);
        else
            weights = &m_table[size_t(remainder / m_step)];
        const qint64 last = qint64(m_samples.size()) - 1;
        double sum = 0.0;
        for (int d = -m_reach; d <= m_reach; ++d) {
            // Source positions before the first or after the last sample count as silence.
            const qint64 j = base + d;
            if (j >= 0 && j <= last)
                sum += m_samples[size_t(j)] * (*weights)[size_t(d + m_reach)];
        }
        return float(sum);
    }

private:
    static constexpr int LobesEachSide = 16;
    static constexpr qint64 MaxKernelTable = 4096;

    static double Sinc(double x)
    {
        // The limit at 0, where the division below would be 0 / 0.
        if (std::abs(x) < 1e-12)
            return 1.0;
        const double px = std::numbers::pi * x;
        return std::sin(px) / px;
    }

    void Kernel(double fraction, std::vector<double>& weights) const
    {
        weights.resize(size_t(2 * m_reach + 1));
        for (int d = -m_reach; d <= m_reach; ++d) {
            // The distance from source sample base + d to the output position. The first Sinc is
            // the low-pass filter, the second the window that fades it to zero at the half width;
            // the factor m_cutoff keeps the loudness when the filter widens.
            const double x = fraction - d;
            weights[size_t(d + m_reach)] = std::abs(x) < m_halfWidth
                ? m_cutoff * Sinc(m_cutoff * x) * Sinc(x / m_halfWidth)
                : 0.0;
        }
    }

    std::vector<float> m_samples;
    int m_from;
    int m_to;
    double m_cutoff = 1.0;
    double m_halfWidth = 0.0;
    int m_reach = 0;
    qint64 m_step = 1;
    std::vector<std::vector<double>> m_table;
    mutable std::vector<double> m_scratch;
};

namespace {

bool Usable(const QAudioFormat& target, int rate)
{
    return target.sampleFormat() != QAudioFormat::Unknown && target.sampleRate() > 0 && rate > 0;
}

void Write(char* at, float value, QAudioFormat::SampleFormat format)
{
    // Interpolation can overshoot the source's peaks, and a value beyond ±1 would overflow the
    // integer types. Silence becomes 128 in UInt8, and full scale 1 and 255. The value is a double
    // because a float cannot hold 2147483647.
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

// Frames first … first + count − 1 of the converted sound, every channel the same.
void WriteFrames(const Resampler& resampler, qint64 first, qint64 count,
                 const QAudioFormat& target, char* at)
{
    const int channels = std::max(1, target.channelCount());
    const int bytes = target.bytesPerSample();
    for (qint64 frame = first; frame < first + count; ++frame) {
        const float sample = resampler.At(frame);
        for (int channel = 0; channel < channels; ++channel) {
            Write(at, sample, target.sampleFormat());
            at += bytes;
        }
    }
}

qint64 BytesPerFrame(const QAudioFormat& target)
{
    return qint64(std::max(1, target.channelCount())) * target.bytesPerSample();
}

} // namespace

QByteArray ToFormat(const QByteArray& floatSamples, int rate, const QAudioFormat& target)
{
    if (!Usable(target, rate))
        return {};
    const Resampler resampler(floatSamples, rate, target.sampleRate());
    QByteArray out(qsizetype(resampler.Count() * BytesPerFrame(target)), '\0');
    WriteFrames(resampler, 0, resampler.Count(), target, out.data());
    return out;
}

ConvertedStream::ConvertedStream(const QByteArray& floatSamples, int rate,
                                 const QAudioFormat& target)
    : m_target(target)
{
    if (Usable(target, rate))
        m_resampler = std::make_unique<Resampler>(floatSamples, rate, target.sampleRate());
}

// Defined here, where Resampler is a complete type, as the unique_ptr needs to delete it.
ConvertedStream::~ConvertedStream() = default;

qint64 ConvertedStream::bytesAvailable() const
{
    const qint64 frames = m_resampler ? m_resampler->Count() - m_nextFrame : 0;
    return frames * BytesPerFrame(m_target) + QIODevice::bytesAvailable();
}

bool ConvertedStream::atEnd() const
{
    // QIODevice may have read ahead into its own buffer, so the end is reached only when that is
    // empty too.
    return (!m_resampler || m_nextFrame >= m_resampler->Count()) && QIODevice::bytesAvailable() == 0;
}

qint64 ConvertedStream::readData(char* data, qint64 maxSize)
{
    // Must come before the division below: an unknown sample type has 0 bytes per frame.
    if (!m_resampler)
        return 0;
    // Whole frames only: with 16-bit stereo, room for 10 bytes takes 2 frames, 8 bytes. Less room
    // than one frame reads 0 bytes.
    const qint64 frames =
        std::min(maxSize / BytesPerFrame(m_target), m_resampler->Count() - m_nextFrame);
    if (frames <= 0)
        return 0;
    WriteFrames(*m_resampler, m_nextFrame, frames, m_target, data);
    m_nextFrame += frames;
    return frames * BytesPerFrame(m_target);
}

qint64 ConvertedStream::writeData(const char*, qint64) { return -1; }

} // namespace SampleConversion
