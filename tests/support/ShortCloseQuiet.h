#pragma once

#include "dialing/PortCloseDelay.h"

// Gives a port that the program closed a shorter quiet before its next command line while
// it lives: tests that count the call animation's frames see a call opened again at once
// take no longer than one frame.
class ShortCloseQuiet {
public:
    explicit ShortCloseQuiet(int msecs = 50 * TELVANTA_TEST_TIME_SCALE) : saved(PortCloseDelay::QuietMs)
    {
        PortCloseDelay::QuietMs = msecs;
    }
    ~ShortCloseQuiet() { PortCloseDelay::QuietMs = saved; }
    ShortCloseQuiet(const ShortCloseQuiet&) = delete;
    ShortCloseQuiet& operator=(const ShortCloseQuiet&) = delete;

private:
    int saved;
};
