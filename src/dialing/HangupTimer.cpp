#include "dialing/HangupTimer.h"

#include "dialing/CallControl.h"
#include "shell/ExceptionHandler.h"

#include <algorithm>
#include <limits>

HangupTimer::HangupTimer(qint32 seconds, QObject* parent) : QTimer(parent)
{
    ExceptionHandler::Guarded("HangupTimer.Constructor", [&] {
        const qint64 msecs = std::clamp<qint64>(qint64(seconds) * 1000, 0,
                                                std::numeric_limits<int>::max());
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, &HangupTimer::Event_Action);
        start(int(msecs));
    });
}

void HangupTimer::Event_Action()
{
    ExceptionHandler::Guarded("HangupTimer.Action", [] { Globals::HangUpPhone(); });
}

void HangupTimer::Release::operator()(HangupTimer* timer) const
{
    timer->stop();
    // Its parent may go before the event loop runs again; the timer must not go with it
    // while its own action is still on the stack.
    timer->setParent(nullptr);
    timer->deleteLater();
}
