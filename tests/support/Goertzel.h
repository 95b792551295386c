#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>

// Goertzel's single-frequency detector: the amplitude of the sine component of freq in
// count samples taken at rate (a full-scale sine gives about 1.0).
inline double ToneAmplitude(const float* samples, size_t count, double freq, double rate)
{
    if (count == 0)
        return 0.0;
    const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * freq / rate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double s0 = double(samples[i]) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(count);
}

// The mean of the squared samples: a sine of amplitude a contributes a² / 2.
inline double MeanSquare(const float* samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return count ? sum / double(count) : 0.0;
}
