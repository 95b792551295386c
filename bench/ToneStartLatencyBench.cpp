// Latency from DTMFplayer::Play to the moment the samples reach the sound output: a null
// output that only notes the time stands in for the device, so the figure is the
// program's own share. The second benchmark adds what the real output does before it
// starts the device: conversion to a 48 kHz stereo 16-bit device format.
#include "dialing/DTMFplayer.h"
#include "platform/sound/SampleConversion.h"
#include "platform/sound/SoundOutput.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

const QString FortyKeys = QStringLiteral("0123456789*#ABCD0123456789*#ABCD01234567");

Clock::time_point handedOver;

class NullOutput : public SoundOutput {
public:
    bool Play(const QByteArray& floatSamples, int) override
    {
        handedOver = Clock::now();
        return !floatSamples.isEmpty();
    }
    bool IsRunning() const override { return false; }
    void Stop() override {}
};

class ExposedPlayer : public DTMFplayer {
public:
    using DTMFplayer::generateDTMF;
};

void BM_PlayToFirstSample(benchmark::State& state)
{
    SoundOutput::Install([] { return std::make_unique<NullOutput>(); });
    for (auto _ : state) {
        DTMFplayer player;
        const Clock::time_point start = Clock::now();
        player.Play(FortyKeys);
        state.SetIterationTime(std::chrono::duration<double>(handedOver - start).count());
    }
    SoundOutput::Install({});
}
BENCHMARK(BM_PlayToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConversionToDeviceFormat(benchmark::State& state)
{
    ExposedPlayer player;
    const QByteArray samples = player.generateDTMF(FortyKeys);
    QAudioFormat device;
    device.setSampleRate(48000);
    device.setChannelCount(2);
    device.setSampleFormat(QAudioFormat::Int16);
    for (auto _ : state) {
        QByteArray converted = SampleConversion::ToFormat(samples, 8000, device);
        benchmark::DoNotOptimize(converted.data());
    }
}
BENCHMARK(BM_ConversionToDeviceFormat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
