/*
 * Reports every program as not running and ignores requests to quit, unless other Processes were
 * installed, which Current then returns instead.
 */
#include "platform/system/Processes.h"

namespace {
std::unique_ptr<Processes>& Installed()
{
    static std::unique_ptr<Processes> processes;
    return processes;
}
} // namespace

bool Processes::IsRunning(const QString&)
{
    return false;
}

void Processes::Quit(const QString&) {}

Processes& Processes::Current()
{
    static Processes real;
    return Installed() ? *Installed() : real;
}

void Processes::Install(std::unique_ptr<Processes> processes)
{
    Installed() = std::move(processes);
}
