#pragma once

#include "dialing/ABIconChanger.h"
#include "dialing/StatusClear.h"
#include "dialing/StatusFlashTimer.h"

#include <QString>
#include <memory>

// The feedback of a modem call: the Phone Book window's status line, the status item's
// phone icon and the Dial button. Each timer runs while its holder refers to it;
// resetting the holder stops it.
namespace Globals {

extern std::unique_ptr<StatusClear> stc;                // the pending return to "idle"
extern std::unique_ptr<StatusFlashTimer> sf;            // the flashing status line
extern std::unique_ptr<ABIconChanger> MenuIconChanger; // the call animation

// Shows text in the open window's status line; with autoClear, "idle" comes back 5 s
// later, replacing any return that was pending. With the window closed nothing happens.
void SetStatusMessage(const QString& text, bool autoClear);

// Shows "idle" in the open window's status line.
void SetStatusIdle();

// The flashing status line's main text for a call of dialString.
QString DialingMessage(const QString& dialString);

} // namespace Globals
