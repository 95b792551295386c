#pragma once

// Starts one background update check and keeps nothing of it: the check lives until its
// last request has been released.
class BgVersionCheckThread {
public:
    void Run();
};
