/*
 * Shows a warning about the SMS service, with a box to tick against seeing it again and an OK
 * button. Get makes the one dialog, hidden, and hands out the same one while it exists. Ticking
 * the box writes the preference at once, while OK just closes the dialog, which then deletes
 * itself and clears openWarning through its destructor.
 */
#include "log_sms_ical/SMSwarningWD.h"

#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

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

// CustomizeWindowHint switches off the default title bar buttons, so only the hints named here
// apply and no close button is asked for.
SMSwarningWD::SMSwarningWD()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("SMSwarningWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(480, 164);
    CreateControls();
}

SMSwarningWD::~SMSwarningWD()
{
    // Lets the next Get make a new dialog and keeps Instance from returning a deleted one.
    if (openWarning == this)
        openWarning = nullptr;
}

void SMSwarningWD::CreateControls()
{
    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 14, 64, 64);
    Canvas1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
    // The icon may come in a smaller size than asked for; the label then stretches it to 64 by 64.
    Canvas1->setScaledContents(true);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(96, 14, 364, 97);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setText(QStringLiteral(
        "WARNING: This service requires an active AIM/iChat account and is not available to "
        "all countries. If you get a reply telling you the requested user is not online, then "
        "the recipient you are trying to send the SMS message is probably located in an "
        "unsupported country."));

    dontShowAgainCHK = new QCheckBox(QStringLiteral("Do not show this dialog again"), this);
    dontShowAgainCHK->setObjectName(QStringLiteral("dontShowAgainCHK"));
    dontShowAgainCHK->setGeometry(20, 123, 348, 20);
    // The clicked signal comes from the user's clicks and not from setChecked, so setting the box
    // in code would not write the preference.
    connect(dontShowAgainCHK, &QCheckBox::clicked, this, &SMSwarningWD::dontShowAgainCHK_Action);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(380, 123, 80, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &SMSwarningWD::PushButton1_Action);
    setTabOrder(dontShowAgainCHK, PushButton1);
}

void SMSwarningWD::dontShowAgainCHK_Action()
{
    // Stores the state and not just a tick, so unticking the box before OK takes the choice back.
    ExceptionHandler::Guarded("SMSwarningWD.dontShowAgainCHK.Action",
                              [this] { Preferences::doNotShowAIMdialog = dontShowAgainCHK->isChecked(); });
}

void SMSwarningWD::PushButton1_Action()
{
    ExceptionHandler::Guarded("SMSwarningWD.PushButton1.Action", [this] { done(QDialog::Accepted); });
}

// The warning has no cancel button: Escape presses nothing.
void SMSwarningWD::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler would close the dialog on Escape. The other keys go on to it, so Enter
    // still presses OK, the default button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
