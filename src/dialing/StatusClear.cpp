#include "dialing/StatusClear.h"

#include "dialing/CallStatus.h"
#include "shell/ExceptionHandler.h"

StatusClear::StatusClear()
{
    ExceptionHandler::Guarded("StatusClear.StatusClear", [&] {
        setInterval(5000);
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, &StatusClear::Event_Action);
        start();
    });
}

void StatusClear::Event_Action()
{
    ExceptionHandler::Guarded("StatusClear.Action", [] { Globals::SetStatusIdle(); });
}
