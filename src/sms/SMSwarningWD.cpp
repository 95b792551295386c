#include "sms/SMSwarningWD.h"

#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "toolkit/FixedControls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

SMSwarningWD* openWarning = nullptr;

} // namespace

SMSwarningWD* SMSwarningWD::Instance() { return openWarning; }

SMSwarningWD* SMSwarningWD::Get()
{
    if (!openWarning)
        openWarning = new SMSwarningWD;
    return openWarning;
}

SMSwarningWD::SMSwarningWD()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("SMSwarningWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Named, so that a task switcher and a screen reader tell it from the SMS window.
    setWindowTitle(QStringLiteral("SMS Warning"));
    setAccessibleName(QStringLiteral("SMS warning"));
    setFixedSize(480, 164);
    CreateControls();
    FontGrowth::Grow(*this, FontGrowth::Factor(font()));
}

SMSwarningWD::~SMSwarningWD()
{
    if (openWarning == this)
        openWarning = nullptr;
}

void SMSwarningWD::CreateControls()
{
    Canvas1 = FixedControls::Picture(
        this, "Canvas1", {20, 14, 64, 64},
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));

    StaticText1 = FixedControls::WrappedLabel(
        this, "StaticText1", {96, 14, 364, 97},
        QStringLiteral(
            "WARNING: This service requires an active AIM/iChat account and is not available to "
            "all countries. If you get a reply telling you the requested user is not online, "
            "then the recipient you are trying to send the SMS message is probably located in "
            "an unsupported country."),
        font());

    dontShowAgainCHK = new QCheckBox(QStringLiteral("Do not show this dialog again"), this);
    dontShowAgainCHK->setObjectName(QStringLiteral("dontShowAgainCHK"));
    dontShowAgainCHK->setGeometry(20, 123, 348, 20);
    // Every change of the box counts, also one without a click (a screen reader's
    // "Toggle").
    connect(dontShowAgainCHK, &QCheckBox::toggled, this, &SMSwarningWD::dontShowAgainCHK_Action);

    PushButton1 =
        FixedControls::Button(this, "PushButton1", {380, 123, 80, 20}, QStringLiteral("OK"));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &SMSwarningWD::PushButton1_Action);
    setTabOrder(dontShowAgainCHK, PushButton1);
    // The keyboard starts on OK, so that Space reads the warning away rather than turning
    // it off for good.
    PushButton1->setFocus(Qt::OtherFocusReason);
}

void SMSwarningWD::dontShowAgainCHK_Action()
{
    ExceptionHandler::Guarded("SMSwarningWD.dontShowAgainCHK.Action", [this] {
        Preferences::doNotShowAIMdialog = dontShowAgainCHK->isChecked();
        Preferences::Changed();
    });
}

void SMSwarningWD::PushButton1_Action()
{
    ExceptionHandler::Guarded("SMSwarningWD.PushButton1.Action", [this] { done(QDialog::Accepted); });
}

// The warning has no cancel button: Escape presses nothing.
void SMSwarningWD::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
