/*
 * Turns the outcome signals of a version check into stored settings, a window and the object's own
 * end. The constructor wires the base class's signals to the handlers; each handler records its
 * outcome and then asks whether a request is still open. While one is, the end waits for
 * RequestsDone.
 */
#include "update/BgVersionCheck.h"

#include "platform/windows/Attention.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update/UpdateRetry.h"
#include "update/VersionCheckResultsWD.h"

namespace {
// The client's code for a check that made no request: there was no network.
constexpr qint32 NoNetwork = -2;
} // namespace

BgVersionCheck::BgVersionCheck(std::function<QDateTime()> now) : Now(std::move(now))
{
    connect(this, &VersionCheckClass::Error, this, &BgVersionCheck::Event_Error);
    connect(this, &VersionCheckClass::UpdateAvailable, this, &BgVersionCheck::Event_UpdateAvailable);
    connect(this, &VersionCheckClass::RequestsDone, this, &BgVersionCheck::Finish);
}

void BgVersionCheck::Event_Error(qint32 code)
{
    ExceptionHandler::Guarded("BgVersionCheck.Error", [this, code] {
        if (code == 0) {
            StampLastCheck();
        } else if (code != NoNetwork && !failureCounted) {
            // A time-out (-1) followed by a late 404 counts once; counted twice, a first wait of
            // 3600 seconds would become 7200.
            failureCounted = true;
            UpdateRetry::Failed(Now());
        }
        ReleaseWhenDone();
    });
}

void BgVersionCheck::Event_UpdateAvailable()
{
    ExceptionHandler::Guarded("BgVersionCheck.UpdateAvailable", [this] {
        AppGlobals::SWupdateTitle = updateTitle;
        AppGlobals::SWupdateText = updateText;
        AppGlobals::SWupdateURL = updateURL;
        StampLastCheck();
        if (!Attention::Current().IsFrontmost())
            Attention::Current().BringToFront();
        VersionCheckResultsWD::Get()->ShowModal();
        ReleaseWhenDone();
    });
}

void BgVersionCheck::StampLastCheck()
{
    Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck,
                                 Preferences::TotalSeconds(Now()));
    UpdateRetry::Succeeded();
    // Comes last, because Succeeded resets the retry values without calling it.
    Preferences::Changed();
}

void BgVersionCheck::ReleaseWhenDone()
{
    // Without a network no request was made, so nothing else would end the check.
    if (!HasOpenRequest())
        Finish();
}

void BgVersionCheck::Finish()
{
    if (finished)
        return;
    finished = true;
    AppGlobals::updateCheckInProgress = false;
    // Deferred, because CheckForUpdate or RequestEnded of this same object can still be on the
    // stack.
    deleteLater();
}
