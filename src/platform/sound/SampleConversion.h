#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <memory>

// Turns mono 32-bit float samples into the format an output device asks for: another
// rate (windowed-sinc interpolation), more channels (the same sample in each) and another
// sample type.
namespace SampleConversion {

class Resampler;

QByteArray ToFormat(const QByteArray& floatSamples, int rate, const QAudioFormat& target);

// The same conversion made piece by piece as a reader takes it, so that a long sound never
// exists whole in the device's format (at 48 kHz stereo that is twelve times the 8 kHz
// source). Read-only and sequential; an unusable format gives an empty stream.
class ConvertedStream : public QIODevice {
    Q_OBJECT
public:
    ConvertedStream(const QByteArray& floatSamples, int rate, const QAudioFormat& target);
    ~ConvertedStream() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QAudioFormat m_target;
    std::unique_ptr<Resampler> m_resampler;
    qint64 m_nextFrame = 0;
};

} // namespace SampleConversion
