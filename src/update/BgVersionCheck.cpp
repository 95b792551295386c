#include "update/BgVersionCheck.h"

#include "platform/Attention.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "update/VersionCheckResultsWD.h"

#include <QDateTime>

namespace {
void StampLastCheck()
{
    Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck,
                                 Preferences::TotalSeconds(QDateTime::currentDateTimeUtc()));
    Preferences::Changed();
}
} // namespace

BgVersionCheck::BgVersionCheck()
{
    connect(this, &VersionCheckClass::Error, this, &BgVersionCheck::Event_Error);
    connect(this, &VersionCheckClass::UpdateAvailable, this, &BgVersionCheck::Event_UpdateAvailable);
    connect(this, &VersionCheckClass::RequestsDone, this, &QObject::deleteLater);
}

void BgVersionCheck::Event_Error(qint32 code)
{
    ExceptionHandler::Guarded("BgVersionCheck.Error", [this, code] {
        if (code == 0)
            StampLastCheck();
        AppGlobals::updateCheckInProgress = false;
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
        AppGlobals::updateCheckInProgress = false;
        ReleaseWhenDone();
    });
}

void BgVersionCheck::ReleaseWhenDone()
{
    // Without a network no request was made, so nothing else would release the check.
    if (!HasOpenRequest())
        deleteLater();
}
