#include "dialing/CallStatus.h"

#include "dialing/PhoneBookWindowView.h"
#include "shell/ExceptionHandler.h"

#include <QCoreApplication>

namespace Globals {

std::unique_ptr<StatusClear> stc;
std::unique_ptr<StatusFlashTimer> sf;
std::unique_ptr<ABIconChanger> MenuIconChanger;

void SetStatusMessage(const QString& text, bool autoClear)
{
    ExceptionHandler::Guarded("Globals.SetStatusMessage", [&] {
        PhoneBookWindowView* window = PhoneBookWindowView::Current();
        if (!window)
            return;
        window->SetStatusText(text);
        if (autoClear)
            stc = std::make_unique<StatusClear>();
    });
}

void SetStatusIdle()
{
    ExceptionHandler::Guarded("Globals.SetStatusIdle", [] {
        if (PhoneBookWindowView::Current())
            SetStatusMessage(QStringLiteral("idle"), false);
    });
}

QString DialingMessage(const QString& dialString) { return QStringLiteral("dialing  ") + dialString; }

} // namespace Globals

namespace {

// The timers belong to the event loop: a call still running at quit has its timers released
// with the application object, while the settings that a release reads still exist.
void ReleaseCallTimers()
{
    Globals::MenuIconChanger.reset();
    Globals::sf.reset();
    Globals::stc.reset();
}

void ReleaseCallTimersAtQuit() { qAddPostRoutine(ReleaseCallTimers); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(ReleaseCallTimersAtQuit)
