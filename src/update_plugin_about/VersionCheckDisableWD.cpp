/*
 * Tells the user that update checking is off and offers to turn it on again. Get returns the
 * single window and ShowModal runs it. Both button handlers finish through CloseByButton, which
 * sets closingByButton; closeEvent refuses a close without that flag. The window is deleted once
 * it closes, so the next Get builds one with the flag cleared.
 */
#include "update_plugin_about/VersionCheckDisableWD.h"

#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/FixedControls.h"
#include "toolkit/SystemFonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Nulls itself when the window is deleted, so Get never returns a freed one.
QPointer<VersionCheckDisableWD>& OpenWindow()
{
    static QPointer<VersionCheckDisableWD> window;
    return window;
}

QLabel* MakeText(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                 const QString& text)
{
    QLabel* label =
        FixedControls::Label(parent, name, geometry, text, Qt::AlignLeft | Qt::AlignTop, font);
    // The texts are given a fixed width of 275 pixels, so a longer sentence must wrap to stay
    // readable.
    label->setWordWrap(true);
    return label;
}

} // namespace

VersionCheckDisableWD* VersionCheckDisableWD::Get()
{
    if (!OpenWindow())
        OpenWindow() = new VersionCheckDisableWD;
    return OpenWindow();
}

VersionCheckDisableWD::VersionCheckDisableWD()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    CreateControls();
}

void VersionCheckDisableWD::CreateControls()
{
    setObjectName(QStringLiteral("VersionCheckDisableWD"));
    // Takes effect only when a close is accepted; one that closeEvent ignores leaves the window
    // alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(400, 130);

    VersCheckDisableWDokBTN = FixedControls::Button(this, "VersCheckDisableWDokBTN",
                                                    {300, 90, 80, 20}, QStringLiteral("OK"));
    // Return therefore leaves checking disabled; turning it on again takes a deliberate press of
    // the other button.
    VersCheckDisableWDokBTN->setDefault(true);
    connect(VersCheckDisableWDokBTN, &QPushButton::clicked, this,
            &VersionCheckDisableWD::VersCheckDisableWDokBTN_Action);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 13, 64, 64);
    // Fits the icon to the 64 by 64 square whatever size its pixmap has.
    Canvas1->setScaledContents(true);
    Canvas1->setPixmap(Globals::myIcon());

    QFont bold = font();
    bold.setBold(true);
    VersCheckDisableWDInfo1TEXT = MakeText(this, "VersCheckDisableWDInfo1TEXT", {105, 13, 275, 30},
                                           bold, QStringLiteral("Software Update Checking disabled."));
    VersCheckDisableWDInfo2TEXT = MakeText(
        this, "VersCheckDisableWDInfo2TEXT", {105, 39, 275, 39}, SystemFonts::Small(font()),
        QStringLiteral("You can enable the Software Update Checking at any time in the preferences."));

    VersCheckDisableWDEnableBTN =
        FixedControls::Button(this, "VersCheckDisableWDEnableBTN", {128, 90, 160, 20},
                              QStringLiteral("Enable Checking"));
    connect(VersCheckDisableWDEnableBTN, &QPushButton::clicked, this,
            &VersionCheckDisableWD::VersCheckDisableWDEnableBTN_Action);
    setTabOrder(VersCheckDisableWDokBTN, VersCheckDisableWDEnableBTN);
}

void VersionCheckDisableWD::ShowModal()
{
    // A second exec() on a dialog that is already running one is not possible, so the open window
    // is brought forward instead.
    if (isVisible()) {
        Globals::SelectWindow(this);
        return;
    }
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
        // Sets the preference and the timer together: with only the preference the timer would
        // stay off, and with only the timer the preference would still say disabled.
        Preferences::CurrentLocation().AutoCheckSWUpdates = true;
        Checked::Deref(AppGlobals::SWcheckTimer).SetMode(ModeTimer::Mode::Repeat);
        CloseByButton();
    });
}

void VersionCheckDisableWD::CloseByButton()
{
    // Must precede close(), which delivers the close event before it returns; set afterwards, the
    // flag would come too late and the window would stay open.
    closingByButton = true;
    close();
}

void VersionCheckDisableWD::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Escape presses nothing.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Escape with reject(), which ends the dialog without one of the
        // buttons. Accepting the event here stops that.
        event->accept();
        return;
    }
    // Other keys keep their usual meaning, so Return still reaches the default button.
    QDialog::keyPressEvent(event);
}

void VersionCheckDisableWD::closeEvent(QCloseEvent* event)
{
    if (!closingByButton) {
        // An ignored event makes the close fail: the window stays up and exec() keeps running.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
