#include "dialing/CallControl.h"

#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

namespace Globals {

bool ModemBusy = false;
std::unique_ptr<Dialer, DialerRelease> mainDialer;
std::optional<SerialPortCatalog::Port> DialerPort;

namespace {

HangUpListener& Listener()
{
    static HangUpListener listener;
    return listener;
}

void EndCall(const std::optional<QString>& reason)
{
    ModemBusy = true;
    if (mainDialer) {
        mainDialer->HangUp();
        if (!Preferences::CurrentLocation().KeepModemPortBusy)
            mainDialer.reset();
    }
    ModemBusy = false;
    if (Listener())
        Listener()(reason);
}

} // namespace

void DialerRelease::operator()(Dialer* dialer) const
{
    if (dialer->IsHandlingEvent())
        dialer->deleteLater();
    else
        delete dialer;
}

void HangUpPhone()
{
    ExceptionHandler::Guarded("Globals.HangUpPhone", [] { EndCall(std::nullopt); });
}

void HangUpPhone(const QString& reason)
{
    EndCall(reason);
}

void SetHangUpListener(HangUpListener listener)
{
    Listener() = std::move(listener);
}

} // namespace Globals
