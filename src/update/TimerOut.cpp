/*
 * Turns a run-out timer into error -1 for the check, then lets the request wait on for a late
 * answer.
 */
#include "update/TimerOut.h"

#include "shell/ExceptionHandler.h"
#include "update/CheckSocket.h"
#include "update/VersionCheckClass.h"

#include <QPointer>

TimerOut::TimerOut(CheckSocket* socket) : ModeTimer(0, Mode::Off)
{
    ExceptionHandler::Guarded("TimerOut.Constructor", [this, socket] {
        owner = socket;
        setInterval(socket->owner->siteTimeout);
    });
}

void TimerOut::Action()
{
    ExceptionHandler::Guarded("TimerOut.Action", [this] {
        QPointer<CheckSocket> socket(owner);
        socket->owner->ErrorFound(-1);
        // A receiver of the error may have deleted the request.
        if (socket)
            socket->AwaitLateAnswer();
    });
}
