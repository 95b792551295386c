/*
 * Waits out the delay, then either hands a due snapshot update to a build aside or refreshes the
 * window and menu directly.
 */
#include "phonebook/RefreshTimer.h"

#include "phonebook/AddressBookSnapshot.h"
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
    // The update is tried only when one is due; if it returns false, the refresh happens here at
    // once.
    ExceptionHandler::Guarded("RefreshTimer.Action", [] {
        // A snapshot built aside refreshes the views once it is in place.
        if (Globals::NeedUpdate && Globals::UpdateAddressBookAside())
            return;
        Refresh();
    });
}

void RefreshTimer::Refresh()
{
    ExceptionHandler::Guarded("RefreshTimer.Refresh", [] {
        SubsystemServices& services = SubsystemServices::Current();
        if (services.isMainWDOpen())
            services.UpdateAllPhoneBookViews();
        services.RefreshABmenu();
    });
}
