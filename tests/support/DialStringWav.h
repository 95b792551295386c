#pragma once

#include <QString>

// Renders a dial string as the tone player synthesises it (default durations, 8000
// samples a second) into a 16-bit mono WAV file, with half a second of silence around
// it so that a decoder settles before the first tone and after the last.
bool WriteDialStringWav(const QString& text, const QString& path);
