#include "shell/SubsystemServices.h"

#include "phonebook/AddressBookSnapshot.h"
#include "shell/MyEvents.h"

namespace {

class IdleVersionCheckCron : public ModeTimer {
public:
    IdleVersionCheckCron() : ModeTimer(60000, Mode::Off) {}

protected:
    void Action() override {}
};

} // namespace

SubsystemServices& SubsystemServices::Current()
{
    static SubsystemServices services;
    return services;
}

std::unique_ptr<ModeTimer> SubsystemServices::NoVersionCheckCron()
{
    return std::make_unique<IdleVersionCheckCron>();
}

void SubsystemServices::StartMyEvents()
{
    Globals::EventHandler = std::make_unique<MyEvents>();
    Globals::EventHandler->Listen();
}

void SubsystemServices::RegisterABChanges()
{
    Globals::RegisterABNotificationReceiver();
}
