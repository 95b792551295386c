#pragma once

#include <QAudioFormat>
#include <QByteArray>

// Turns mono 32-bit float samples into the format an output device asks for: another
// rate (linear interpolation), more channels (the same sample in each) and another
// sample type.
namespace SampleConversion {

QByteArray ToFormat(const QByteArray& floatSamples, int rate, const QAudioFormat& target);

} // namespace SampleConversion
