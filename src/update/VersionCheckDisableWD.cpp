/*
 * Shows a small modal notice that update checking is off and offers to turn it on again. Get hands
 * out the one live window, creating it when there is none, and ShowModal runs it or brings it
 * forward. Both buttons end in CloseByButton, which sets the flag that closeEvent demands, so
 * other close requests are turned away.
 */
#include "update/VersionCheckDisableWD.h"

#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/WindowMenuBar.h"
#include "toolkit/EscapeKey.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<VersionCheckDisableWD>& OpenWindow()
{
    // Becomes null by itself when the window is deleted, so Get then builds a new one instead of
    // returning a dangling pointer.
    static QPointer<VersionCheckDisableWD> window;
    return window;
}

} // namespace

VersionCheckDisableWD* VersionCheckDisableWD::Get()
{
    if (!OpenWindow())
        OpenWindow() = new VersionCheckDisableWD;
    return OpenWindow();
}

// CustomizeWindowHint drops the default title-bar buttons and only the minimize button is asked
// for, so no close button is requested.
VersionCheckDisableWD::VersionCheckDisableWD()
    : NoCancelDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    CreateControls();
}

void VersionCheckDisableWD::CreateControls()
{
    setObjectName(QStringLiteral("VersionCheckDisableWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window has no title; this is what a screen reader announces as it opens.
    setAccessibleName(QStringLiteral("Software Update Checking disabled"));
    setWindowModality(Qt::ApplicationModal);

    QWidget* content = WindowMenuBar::InstallFixed(*this, QSize(400, 130)).content;
    content->setObjectName(QStringLiteral("Content"));

    // The right edge is 300 + 80 = 380, the same as for the labels (105 + 275), which leaves 20 of
    // the 400 width as margin.
    VersCheckDisableWDokBTN = FixedControls::Button(content, "VersCheckDisableWDokBTN",
                                                    {300, 90, 80, 20}, QStringLiteral("OK"));
    VersCheckDisableWDokBTN->setDefault(true);
    connect(VersCheckDisableWDokBTN, &QPushButton::clicked, this,
            &VersionCheckDisableWD::VersCheckDisableWDokBTN_Action);

    Canvas1 = FixedControls::Picture(content, "Canvas1", {20, 13, 64, 64}, Globals::myIcon());

    QFont bold = font();
    bold.setBold(true);
    VersCheckDisableWDInfo1TEXT = FixedControls::WrappedLabel(
        content, "VersCheckDisableWDInfo1TEXT", {105, 13, 275, 30},
        QStringLiteral("Software Update Checking disabled."), bold);
    VersCheckDisableWDInfo2TEXT = FixedControls::WrappedLabel(
        content, "VersCheckDisableWDInfo2TEXT", {105, 39, 275, 39},
        QStringLiteral("You can enable the Software Update Checking at any time in the preferences."),
        SystemFonts::Small(font()));

    VersCheckDisableWDEnableBTN =
        FixedControls::Button(content, "VersCheckDisableWDEnableBTN", {128, 90, 160, 20},
                              QStringLiteral("Enable Checking"));
    connect(VersCheckDisableWDEnableBTN, &QPushButton::clicked, this,
            &VersionCheckDisableWD::VersCheckDisableWDEnableBTN_Action);
    setTabOrder(VersCheckDisableWDokBTN, VersCheckDisableWDEnableBTN);
    // The notice only informs: Escape closes it as OK does.
    EscapeKey::Runs(*this, [this] { VersCheckDisableWDokBTN_Action(); });
}

void VersionCheckDisableWD::ShowModal()
{
    // A window already on screen must not enter exec again, so a second call only selects it.
    if (isVisible()) {
        Globals::SelectWindow(this);
        return;
    }
    // Blocks until the window closes, then deletes it because of WA_DeleteOnClose; touch no member
    // after this call.
    exec();
}

void VersionCheckDisableWD::VersCheckDisableWDokBTN_Action()
{
    ExceptionHandler::Guarded("VersionCheckDisableWD.VersCheckDisableWDokBTN.Action",
                              [this] { CloseByButton(); });
}

void VersionCheckDisableWD::VersCheckDisableWDEnableBTN_Action()
{
    ExceptionHandler::Guarded("VersionCheckDisableWD.VersCheckDisableWDEnableBTN.Action", [this] {
        Preferences::CurrentLocation().AutoCheckSWUpdates = true;
        // The timer is switched along with the setting, so that checking resumes in this run.
        Checked::Deref(AppGlobals::SWcheckTimer).SetMode(ModeTimer::Mode::Repeat);
        CloseByButton();
    });
}

void VersionCheckDisableWD::CloseByButton()
{
    // Must be set before close(), which runs closeEvent before it returns.
    closingByButton = true;
    close();
}

void VersionCheckDisableWD::closeEvent(QCloseEvent* event)
{
    if (!closingByButton) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
