/*
 * Plays nothing: an output stores its samples and counts as running until Stop or Finish, and
 * either emits finished() once per run. FakeSoundOutputs installs the factory through which the
 * program gets such outputs, and watches them without owning them.
 */
#include "support/FakeSoundOutput.h"

#include <cstring>

FakeSoundOutput::FakeSoundOutput(bool accepts)
    : accepts(accepts)
{
}

bool FakeSoundOutput::Play(const QByteArray& floatSamples, int sampleRate)
{
    ++playCalls;
    played = floatSamples;
    rate = sampleRate;
    // Refused or empty samples return false, but the call, its samples and its rate are recorded
    // all the same.
    running = accepts && !floatSamples.isEmpty();
    return running;
}

bool FakeSoundOutput::IsRunning() const { return running; }

void FakeSoundOutput::Stop()
{
    ++stopCalls;
    if (!running)
        return;
    running = false;
    emit finished();
}

void FakeSoundOutput::Finish()
{
    if (!running)
        return;
    // Cleared before the signal, so a slot that asks IsRunning() gets false and may call Play
    // again.
    running = false;
    emit finished();
}

std::vector<float> FakeSoundOutput::Samples() const
{
    // Whole samples only: 10 bytes give 2 floats, and the last 2 bytes are dropped.
    std::vector<float> samples(size_t(played.size()) / sizeof(float));
    // With nothing played both buffers are null, which memcpy must not be given.
    if (!samples.empty())
        std::memcpy(samples.data(), played.constData(), samples.size() * sizeof(float));
    return samples;
}

FakeSoundOutputs::FakeSoundOutputs()
{
    // The factory captures this, so the destructor has to replace it before the object goes.
    SoundOutput::Install([this] {
        auto output = std::make_unique<FakeSoundOutput>(accepts);
        made.append(output.get());
        return output;
    });
}

FakeSoundOutputs::~FakeSoundOutputs() { SoundOutput::Install({}); }

FakeSoundOutput* FakeSoundOutputs::Last() const { return made.isEmpty() ? nullptr : made.last().data(); }
