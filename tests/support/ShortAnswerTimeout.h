#pragma once

#include "dialing/Dialer.h"

// Gives the modem a short time for its answers while it lives: a test of a silent modem
// then waits a moment instead of seconds, and its outcome does not depend on the machine's
// speed, since nothing answers at all.
class ShortAnswerTimeout {
public:
    explicit ShortAnswerTimeout(int msecs = 300) : saved(Dialer::AnswerTimeoutMs)
    {
        Dialer::AnswerTimeoutMs = msecs;
    }
    ~ShortAnswerTimeout() { Dialer::AnswerTimeoutMs = saved; }
    ShortAnswerTimeout(const ShortAnswerTimeout&) = delete;
    ShortAnswerTimeout& operator=(const ShortAnswerTimeout&) = delete;

private:
    int saved;
};
