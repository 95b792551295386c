// The Version Check tab of PreferencesWD: the daily automatic check on or off, and a check
// by hand with its outcome in the status line or the update-found window.

#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesWD.h"

#include "platform/sound/SystemBeep.h"
#include "prefswindow/PreferencesRules.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/FixedControls.h"
#include "toolkit/ProgressWheel.h"
#include "toolkit/SystemFonts.h"
#include "update/VersionCheckClass.h"
#include "update/UpdateRetry.h"
#include "update/VersionCheckResultsWD.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>

using PreferencesControls::Check;
using PreferencesControls::Label;

// Builds the Version Check page and runs an update check by hand. The check box stores its flag
// and, for the current location, switches the timer of the automatic check. Check Now marks a
// check as running, shows the progress wheel and starts UpdateCheck, which answers through one of
// two signals. Both answers make the page idle again and clear AppGlobals::updateCheckInProgress;
// one ends in the status line, the other in the results window.
void PreferencesWD::CreateVersionCheckTab(QWidget* page)
{
    updateCHK = Check(page, "updateCHK", QStringLiteral("Check for software updates"),
                      QStringLiteral("Enable this option to let Telvanta automatically check for updates."));
    Place(updateCHK, {65, 122, 467, 20});
    StaticText10 = FixedControls::WrappedLabel(
        page, "StaticText10", {},
        QStringLiteral("This application, can periodically check for updates to let you take advantage of new and improved features.\n"
                       "Version checking requires a network connection.\n"
                       "No personal information about you is sent."),
        SystemFonts::Small(page->font()));
    Place(StaticText10, {86, 144, 367, 63});
    CheckNowBTN = PreferencesControls::Button(page, "CheckNowBTN", QStringLiteral("Check Now"),
                                              QStringLiteral("Manually start the update checking."));
    Place(CheckNowBTN, {88, 215, 86, 22});
    ChasingArrows1 = new ProgressWheel(page);
    ChasingArrows1->setObjectName(QStringLiteral("ChasingArrows1"));
    Place(ChasingArrows1, {180, 219, 16, 16});
    ChasingArrows1->hide();
    StaticText11 = Label(page, "StaticText11", QStringLiteral("Status:"), Qt::AlignLeft, true);
    Place(StaticText11, {88, 249, 444, 24});
}

// UpdateCheck must already exist, as its signals are connected here; the constructor creates it
// before the controls. When Event_Close destroys it, Qt drops these connections.
void PreferencesWD::ConnectVersionCheckTab()
{
    connect(updateCHK, &QCheckBox::toggled, this, [this] { updateCHK_Action(); });
    connect(CheckNowBTN, &QPushButton::clicked, this, [this] { CheckNowBTN_Action(); });
    connect(UpdateCheck.get(), &VersionCheckClass::Error, this,
            [this](qint32 code) { UpdateCheck_Error(code); });
    connect(UpdateCheck.get(), &VersionCheckClass::UpdateAvailable, this,
            [this] { UpdateCheck_UpdateAvailable(); });
}

// The button's enabled state is also the record that a manual check is running: Event_Close reads
// it to decide whether to clear the progress flag. Disabling the button for another reason would
// mislead it.
void PreferencesWD::SetCheckIdle(bool idle)
{
    CheckNowBTN->setEnabled(idle);
    ChasingArrows1->setVisible(!idle);
}

void PreferencesWD::updateCHK_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.updateCHK.Action", [&] {
        // While a location loads nothing is stored, and the timer must not be switched either.
        if (!StoreCheck(&Location::AutoCheckSWUpdates, updateCHK))
            return;
        // The timer follows the current location, so editing another one leaves it running or
        // stopped as it is.
        if (EditsCurrentLocation())
            Checked::Deref(AppGlobals::SWcheckTimer)
                .SetMode(updateCHK->isChecked() ? ModeTimer::Mode::Repeat : ModeTimer::Mode::Off);
    });
}

void PreferencesWD::CheckNowBTN_Action()
{
    ExceptionHandler::Guarded("PreferencesWD.CheckNowBTN.Action", [&] {
        VersionCheckClass& check = Checked::Deref(UpdateCheck);
        check.DescribeRunningProgram(QStringLiteral("telvanta"));
        // The flag and the busy display are set before the check starts. Set afterwards, they
        // would overwrite the reset made by an answer that arrived during the call.
        AppGlobals::updateCheckInProgress = true;
        SetCheckIdle(false);
        check.CheckForUpdate();
    });
}

void PreferencesWD::UpdateCheck_Error(qint32 code)
{
    ExceptionHandler::Guarded("PreferencesWD.UpdateCheck.Error", [&] {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        SetCheckIdle(true);
        AppGlobals::updateCheckInProgress = false;
        SystemBeep::Current().Beep();
        // Code 0 comes through the Error signal too but counts as a completed check, so its time
        // is recorded. With other codes the last check time stays as it was, and the status line
        // alone tells the outcome.
        if (code == 0) {
            Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, Preferences::TotalSeconds(now));
            // The server answers again: the daily check need not wait for a retry.
            UpdateRetry::Succeeded();
        }
        StaticText11->setText(PreferencesRules::UpdateCheckStatus(code));
    });
}

void PreferencesWD::UpdateCheck_UpdateAvailable()
{
    ExceptionHandler::Guarded("PreferencesWD.UpdateCheck.UpdateAvailable", [&] {
        Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck,
                                     Preferences::TotalSeconds(QDateTime::currentDateTimeUtc()));
        UpdateRetry::Succeeded();
        // The page is made idle before the modal window opens; otherwise the wheel would keep
        // turning and the flag stay set for as long as that window is up.
        SetCheckIdle(true);
        AppGlobals::updateCheckInProgress = false;
        const VersionCheckClass& check = Checked::Deref(UpdateCheck);
        // The results are copied to the globals first, so they are in place when the window is
        // shown and do not depend on UpdateCheck staying alive.
        AppGlobals::SWupdateTitle = check.updateTitle;
        AppGlobals::SWupdateText = check.updateText;
        AppGlobals::SWupdateURL = check.updateURL;
        VersionCheckResultsWD::Get()->ShowModal();
    });
}
