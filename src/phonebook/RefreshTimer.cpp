#include "phonebook/RefreshTimer.h"

#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

namespace {
constexpr int RefreshDelayMs = 1000;
}

RefreshTimer::RefreshTimer() : ModeTimer(RefreshDelayMs, Mode::Off)
{
    ExceptionHandler::Guarded("RefreshTimer.RefreshTimer", [&] { SetMode(Mode::Once); });
}

void RefreshTimer::Action()
{
    ExceptionHandler::Guarded("RefreshTimer.Action", [] {
        SubsystemServices& services = SubsystemServices::Current();
        if (services.isMainWDOpen())
            services.UpdateAllPhoneBookViews();
        services.RefreshABmenu();
    });
}
