#include "platform/sound/SoundOutput.h"

#include "platform/sound/SampleConversion.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

namespace {
// A starting stream clips its first ~50 ms, which would shorten the first tone; the tail
// keeps the last real samples out of the part of the device buffer that is still queued
// when the stream reports that it ran dry.
constexpr int LeadSilenceMs = 100;
constexpr int TailSilenceMs = 250;

SoundOutput::Factory& InstalledFactory()
{
    static SoundOutput::Factory factory;
    return factory;
}

QByteArray Padded(const QByteArray& floatSamples, int rate)
{
    const qsizetype lead = qsizetype(rate) * LeadSilenceMs / 1000 * qsizetype(sizeof(float));
    const qsizetype tail = qsizetype(rate) * TailSilenceMs / 1000 * qsizetype(sizeof(float));
    QByteArray padded(lead, '\0');
    padded += floatSamples;
    padded += QByteArray(tail, '\0');
    return padded;
}
} // namespace

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput()
{
    if (sink) {
        sink->disconnect(this);
        sink->stop();
    }
}

bool SoundOutput::Play(const QByteArray& floatSamples, int rate)
{
    if (sink || floatSamples.isEmpty() || rate <= 0)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;

    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    if (!format.isValid())
        return false;

    stream = std::make_unique<SampleConversion::ConvertedStream>(Padded(floatSamples, rate), rate,
                                                                 format);
    if (!stream->open(QIODevice::ReadOnly))
        return false;

    sink = std::make_unique<QAudioSink>(device, format);
    connect(sink.get(), &QAudioSink::stateChanged, this, &SoundOutput::SinkStateChanged);
    running = true;
    playingTime = qint64(floatSamples.size() / qsizetype(sizeof(float))) * 1000 / rate
        + LeadSilenceMs;
    started.start();
    sink->start(stream.get());
    if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
        running = false;
        sink->disconnect(this);
        sink.reset();
        return false;
    }
    return true;
}

bool SoundOutput::IsRunning() const { return running; }

void SoundOutput::Stop()
{
    if (!running)
        return;
    Finish();
}

void SoundOutput::SinkStateChanged()
{
    if (!running || !sink)
        return;
    const QAudio::State state = sink->state();
    if (state == QAudio::StoppedState) {
        Finish();
    } else if (state == QAudio::IdleState && stream && stream->atEnd()) {
        // The stream has handed over its last (silent) samples. A device with a large
        // buffer takes them early: the tones still sound until their playing time is up.
        const qint64 remaining = playingTime - started.elapsed();
        if (remaining > 0)
            QTimer::singleShot(remaining, this, [this] { Stop(); });
        else
            Finish();
    }
}

void SoundOutput::Finish()
{
    running = false;
    if (sink) {
        sink->disconnect(this);
        sink->stop();
    }
    emit finished();
}

std::unique_ptr<SoundOutput> SoundOutput::Create()
{
    if (InstalledFactory())
        return InstalledFactory()();
    return std::make_unique<SoundOutput>();
}

void SoundOutput::Install(Factory factory) { InstalledFactory() = std::move(factory); }
