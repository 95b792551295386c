/*
 * Starts a one-shot timer as it is constructed and refreshes the log window when it fires.
 */
#include "log/FilterTimer.h"

#include "log/LogWD.h"
#include "shell/ExceptionHandler.h"

FilterTimer::FilterTimer()
{
    ExceptionHandler::Guarded("FilterTimer.FilterTimer", [this] {
        setInterval(250);
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, &FilterTimer::Action);
        start();
    });
}

void FilterTimer::Action()
{
    ExceptionHandler::Guarded("FilterTimer.Action", [] {
        // With no log window at that moment, the tick does nothing.
        if (LogWD* window = LogWD::Instance())
            window->RefreshView();
    });
}
