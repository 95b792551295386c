#pragma once

#include "dialing/Dialer.h"
#include "platform/SerialPortCatalog.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The call state of Globals and the ends of a call.
namespace Globals {

// Releasing a dialler closes its port. A dialler that is released from inside one of its
// own handlers is freed once that handler has returned.
struct DialerRelease {
    void operator()(Dialer* dialer) const;
};

// A modem call is being set up or hung up; dial requests are turned away meanwhile.
extern bool ModemBusy;
// The dialler of the current or last call, at most one.
extern std::unique_ptr<Dialer, DialerRelease> mainDialer;
// The serial port of the current location; empty without a modem.
extern std::optional<SerialPortCatalog::Port> DialerPort;

// End the call: the dialler hangs up and is released unless the current location keeps
// the modem port open. The second form ends it for a reason.
void HangUpPhone();
void HangUpPhone(const QString& reason);

// Told of every end of a call, with its reason or none. Nothing listens by default.
using HangUpListener = std::function<void(const std::optional<QString>& reason)>;
void SetHangUpListener(HangUpListener listener);

} // namespace Globals
