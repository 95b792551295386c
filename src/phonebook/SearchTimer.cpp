/*
 * Delays the refill of the contact list by one single-shot run that starts on construction.
 */
#include "phonebook/SearchTimer.h"

#include "phonebook/PhoneBookPlainWD.h"
#include "shell/ExceptionHandler.h"

SearchTimer::SearchTimer()
{
    setInterval(250);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &SearchTimer::Action);
    start();
}

void SearchTimer::Action()
{
    // The window is looked up only now, as it may be gone.
    ExceptionHandler::Guarded("SearchTimer.Action", [] {
        PhoneBookPlainWD* window = PhoneBookPlainWD::Instance();
        if (!window)
            return;
        window->ClearListSelection();
        window->UpdateView();
    });
}
