/*
 * Sets the status line to idle from a one-shot timer of 5000 ms.
 */
#include "dialing/StatusClear.h"

#include "dialing/CallStatus.h"
#include "shell/ExceptionHandler.h"

StatusClear::StatusClear() : ModeTimer(5000, Mode::Once) {}

void StatusClear::Action()
{
    ExceptionHandler::Guarded("StatusClear.Action", [] { Globals::SetStatusIdle(); });
}
