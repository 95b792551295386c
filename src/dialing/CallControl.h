#pragma once

#include "dialing/CallSession.h"
#include "dialing/Dialer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The call state of Globals, and the start and the ends of a call. Every way into
// dialling ends in these procedures, and the dialler ends every call through them. They
// read each setting from the current location when they need it.
namespace Globals {

// Releasing a dialler closes its port. A dialler that is released from inside one of its
// own handlers is freed once that handler has returned.
struct DialerRelease {
    void operator()(Dialer* dialer) const;
};

// A call is being set up (until its number has gone out) or hung up (CallSession::Busy);
// dial requests are turned away meanwhile.
bool ModemBusy();
// The dialler of the current or last call, at most one.
extern std::unique_ptr<Dialer, DialerRelease> mainDialer;

// Starts a call of dialString, which the caller has already cleaned and rewritten as it
// chose; label names the call in the call log, once the number has gone out (the dial
// command has left the port, or the tones play). A running call is hung up first. False
// when the modem port cannot be opened (the status line says so for 5 s), or when
// dialString holds nothing a telephone can dial; the caller reports it. Callers test
// ModemBusy() first.
bool DialNumber(const QString& label, const QString& dialString);

// End the call: the dialler hangs up as its call requires and is released unless the
// location of its call keeps the modem port open, the call's feedback stops and what the call changed is put back.
// The first form shows "idle"; the second logs the reason and shows it for 5 s.
void HangUpPhone();
void HangUpPhone(const QString& reason);

// The longest dial string that is dialled: a Hayes command line holds 255 characters,
// of which "ATDT^" and the closing return take six.
constexpr qsizetype kMaxDialStringLength = 249;

// Tells the user why the last dial request failed: the modem port (or, for touch tones,
// the sound output) is not available, the dial string was too long, or it held nothing to
// dial. Asks for attention first when the program is in the background. Returns when the
// alert is dismissed.
void ModemError();

// ModemError for a dial request from outside the program's windows (a link, another
// program's request), once the event that brought the request is over: the program that
// asked has its answer without waiting for the user to dismiss the alert. Nothing is told
// after a request that held nothing to dial, or once context is gone.
void ModemErrorLater(QObject* context);

// Dials the clipboard's text under the current location's dial rules and records a
// successful call in the recent calls. A clipboard with nothing to dial (no text, no
// digit, a numeral that is no digit) is told as such.
void DialFromClipboard();

// The music player answered a call's pause after call control had looked at what the
// call changed: a tone call gets its after-call panel now, and a call that has ended puts
// the music back at once.
void OtherProgramsChangedLate();

// Told of every end of a call, with its reason or none. Nothing listens by default.
using HangUpListener = std::function<void(const std::optional<QString>& reason)>;
void SetHangUpListener(HangUpListener listener);

} // namespace Globals
