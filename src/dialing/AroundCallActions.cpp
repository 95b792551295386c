#include "dialing/AroundCallActions.h"

namespace Globals {

bool iTunesWasPaused = false;
bool iChatWasPutToAway = false;

} // namespace Globals

namespace {
std::unique_ptr<AroundCallActions>& Installed()
{
    static std::unique_ptr<AroundCallActions> actions;
    return actions;
}
} // namespace

AroundCallActions& AroundCallActions::Current()
{
    static AroundCallActions none;
    return Installed() ? *Installed() : none;
}

void AroundCallActions::Install(std::unique_ptr<AroundCallActions> actions)
{
    Installed() = std::move(actions);
}
