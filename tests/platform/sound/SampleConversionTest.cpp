/*
 * Checks the conversion of mono float samples at 8000 Hz into the formats a sound device may ask
 * for. Two known sine tones are packed into bytes, converted, then read back as floats and
 * compared sample by sample where the rate is unchanged, and by tone level at every rate. The
 * one-shot conversion is tested first and then serves as the reference for the stream, which must
 * give the same bytes however they are requested. The last tests cover samples beyond full scale,
 * unusable formats and empty input.
 */
#include "platform/sound/SampleConversion.h"
#include "support/Goertzel.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

QByteArray FloatBytes(const std::vector<float>& samples)
{
    // The bytes are copied, so the result stays valid once a temporary vector passed in is gone.
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

std::vector<float> TwoTones(double low, double high, int rate, int count)
{
    std::vector<float> samples(size_t(count), 0.0f);
    // Halving the sum keeps it within -1..1 and gives each tone an amplitude of 0.5, the level the
    // tests look for. The product is a double before it is divided by rate, so no integer division
    // occurs.
    for (int k = 0; k < count; ++k)
        samples[size_t(k)] = float((std::sin(2 * std::numbers::pi * low * k / rate)
                                    + std::sin(2 * std::numbers::pi * high * k / rate)) / 2);
    return samples;
}

// Reads channel 0 of the converted bytes back as floats on the scale -1..1.
std::vector<float> FirstChannel(const QByteArray& bytes, const QAudioFormat& format)
{
    // The format must be a valid one: a frame of zero bytes would never move the loop on.
    const int frame = format.bytesPerFrame();
    std::vector<float> out;
    for (qsizetype at = 0; at + frame <= bytes.size(); at += frame) {
        const char* p = bytes.constData() + at;
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            // Silence is 128 here, so 255 reads as 1.0 and 1 as -1.0.
            out.push_back((float(quint8(*p)) - 128.0f) / 127.0f);
            break;
        case QAudioFormat::Int16:
            out.push_back(float(qFromUnaligned<qint16>(p)) / 32767.0f);
            break;
        case QAudioFormat::Int32:
            // Divided as a double, since a float cannot hold 2147483647 exactly.
            out.push_back(float(double(qFromUnaligned<qint32>(p)) / 2147483647.0));
            break;
        default:
            out.push_back(qFromUnaligned<float>(p));
            break;
        }
    }
    return out;
}

QAudioFormat Format(int rate, int channels, QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

TEST(SampleConversionTest, DeviceFormatsKeepLengthLevelAndTones)
{
    struct Case {
        const char* name;
        QAudioFormat format;
        // Negative where the rate changes: samples then no longer line up one to one, and only
        // length and tones are compared.
        double tolerance; // of one sample, from the type's resolution
    };
    const Case cases[] = {
        {"float mono 8000", Format(8000, 1, QAudioFormat::Float), 0.0},
        {"int16 mono 8000", Format(8000, 1, QAudioFormat::Int16), 1.0 / 32767},
        {"int32 stereo 8000", Format(8000, 2, QAudioFormat::Int32), 1e-6},
        {"uint8 mono 8000", Format(8000, 1, QAudioFormat::UInt8), 1.0 / 127},
        {"int16 stereo 44100", Format(44100, 2, QAudioFormat::Int16), -1},
        {"float stereo 48000", Format(48000, 2, QAudioFormat::Float), -1},
        {"int16 mono 44101", Format(44101, 1, QAudioFormat::Int16), -1},
        {"float mono 6000", Format(6000, 1, QAudioFormat::Float), -1},
    };
    const std::vector<float> source = TwoTones(697, 1633, 8000, 1200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = SampleConversion::ToFormat(FloatBytes(source), 8000, c.format);
        const int rate = c.format.sampleRate();
        // A started frame counts as a whole one: at 44101 Hz, 1200 samples give 6615.15, so 6616
        // frames.
        const size_t frames = size_t(std::ceil(1200.0 * rate / 8000));
        // Fatal on a mismatch, because the loops below index by this length.
        ASSERT_EQ(bytes.size(), qsizetype(frames) * c.format.bytesPerFrame());

        // Every channel carries the same sample.
        const int bytesPerSample = c.format.bytesPerSample();
        for (qsizetype at = 0; at < bytes.size(); at += c.format.bytesPerFrame()) {
            for (int channel = 1; channel < c.format.channelCount(); ++channel)
                ASSERT_EQ(std::memcmp(bytes.constData() + at, bytes.constData() + at + channel * bytesPerSample,
                                      size_t(bytesPerSample)), 0);
        }

        const std::vector<float> converted = FirstChannel(bytes, c.format);
        if (c.tolerance >= 0) {
            for (size_t i = 0; i < source.size(); ++i)
                ASSERT_NEAR(converted[i], source[i], c.tolerance + 1e-7) << i;
        }
        // Resampled or not, the two tones are where they were, at their level.
        EXPECT_NEAR(ToneAmplitude(converted.data(), converted.size(), 697, rate), 0.5, 0.05);
        EXPECT_NEAR(ToneAmplitude(converted.data(), converted.size(), 1633, rate), 0.5, 0.05);
        EXPECT_LT(ToneAmplitude(converted.data(), converted.size(), 1209, rate), 0.05);
    }
}

TEST(SampleConversionTest, StreamGivesTheSameBytesPieceByPiece)
{
    const QByteArray source = FloatBytes(TwoTones(697, 1633, 8000, 1200));
    for (const QAudioFormat& format : {Format(48000, 2, QAudioFormat::Int16),
                                       Format(8000, 1, QAudioFormat::Float),
                                       Format(44101, 1, QAudioFormat::Int32)}) {
        SCOPED_TRACE(format.sampleRate());
        const QByteArray whole = SampleConversion::ToFormat(source, 8000, format);
        SampleConversion::ConvertedStream stream(source, 8000, format);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        EXPECT_EQ(stream.bytesAvailable(), whole.size());
        QByteArray read;
        // Uneven requests, some smaller than a frame, as a device's buffer takes them.
        const qint64 requests[] = {1, 7, 1000, 333, 4096};
        // The first request ends inside a frame and 333 leaves off inside another, so the stream
        // must resume mid-sample. The bound ends the loop should the stream stop giving bytes
        // without reaching its end.
        for (size_t i = 0; !stream.atEnd() && i < 100000; ++i)
            read += stream.read(requests[i % std::size(requests)]);
        EXPECT_TRUE(stream.atEnd());
        EXPECT_EQ(read, whole);
    }
    // A default format is invalid; the stream still opens, but is at its end from the start.
    SampleConversion::ConvertedStream unusable(source, 8000, QAudioFormat());
    ASSERT_TRUE(unusable.open(QIODevice::ReadOnly));
    EXPECT_TRUE(unusable.atEnd());
    EXPECT_TRUE(unusable.readAll().isEmpty());
}

TEST(SampleConversionTest, OutOfRangeSamplesAreClampedNotWrapped)
{
    // Unclamped, 1.5 would scale to about 49150 and wrap to -16386 in 16 bits, a loud click of the
    // wrong sign.
    const QByteArray bytes =
        SampleConversion::ToFormat(FloatBytes({1.5f, -2.0f}), 8000, Format(8000, 1, QAudioFormat::Int16));
    ASSERT_EQ(bytes.size(), 4);
    EXPECT_EQ(qFromUnaligned<qint16>(bytes.constData()), 32767);
    // The negative limit is -32767, not -32768, as both signs share one scale.
    EXPECT_EQ(qFromUnaligned<qint16>(bytes.constData() + 2), -32767);
}

TEST(SampleConversionTest, UnusableFormatGivesNothing)
{
    EXPECT_TRUE(SampleConversion::ToFormat(FloatBytes({0.5f}), 8000, QAudioFormat()).isEmpty());
    EXPECT_TRUE(SampleConversion::ToFormat(QByteArray(), 8000, Format(48000, 2, QAudioFormat::Int16)).isEmpty());
}

} // namespace
