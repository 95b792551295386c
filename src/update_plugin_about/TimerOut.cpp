/*
 * Limits how long a CheckSocket may take, using its owner's siteTimeout as the interval.
 */
#include "update_plugin_about/TimerOut.h"

#include "shell/ExceptionHandler.h"
#include "update_plugin_about/CheckSocket.h"
#include "update_plugin_about/VersionCheckClass.h"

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
        // Reporting the error may delete the socket; the guarded pointer lets only a surviving one
        // go on to await a late answer.
        QPointer<CheckSocket> socket(owner);
        socket->owner->ErrorFound(-1);
        if (socket)
            socket->AwaitLateAnswer();
    });
}
