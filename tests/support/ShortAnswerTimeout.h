#pragma once

#include "dialing/Dialer.h"

// Gives the modem a shorter time for its answers while it lives: a test of a silent modem
// then waits a second instead of five. A modem that does answer still has time enough on a
// loaded or sanitized run, which is slower by TELVANTA_TEST_TIME_SCALE.
class ShortAnswerTimeout {
public:
    explicit ShortAnswerTimeout(int msecs = 1000 * TELVANTA_TEST_TIME_SCALE)
        : saved(Dialer::AnswerTimeoutMs)
    {
        Dialer::AnswerTimeoutMs = msecs;
    }
    ~ShortAnswerTimeout() { Dialer::AnswerTimeoutMs = saved; }
    ShortAnswerTimeout(const ShortAnswerTimeout&) = delete;
    ShortAnswerTimeout& operator=(const ShortAnswerTimeout&) = delete;

private:
    int saved;
};
