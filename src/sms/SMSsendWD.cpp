/*
 * Runs one SMS window from request to hand-over. The constructor builds the controls, shows the
 * window and only then fills in the name and number and, if it is due, runs the warning. Each
 * change of the message writes the units left into charcountTXT, and the key handler reads that
 * label back, so its text is the state that decides whether another character is taken. Sending
 * hides the window and leaves the outcome to a callback, which closes it or shows it again. Cancel
 * and a successful hand-over both end in done(), which also frees the window.
 */
#include "sms/SMSsendWD.h"

#include "platform/desktop/DesktopServices.h"
#include "platform/sound/SystemBeep.h"
#include "settings/Preferences.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"
#include "shell/WindowMenuBar.h"
#include "sms/AIMURL.h"
#include "sms/GSMLength.h"
#include "sms/SMSmessageField.h"
#include "sms/SMSwarningWD.h"
#include "toolkit/FixedControls.h"
#include "toolkit/PhoneSMSLimitedEditField.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The size before any growth for the font and without the menu bar; the positions in
// CreateControls are measured in it. The Send button, for one, ends at 308 + 69 = 377 of the 392
// across.
const QSize ContentSize(392, 296);

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry,
                  Qt::Alignment alignment, const QString& text = {})
{
    return FixedControls::Label(parent, name, geometry, text, alignment | Qt::AlignVCenter);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& geometry,
                        const QString& text, const QString& helpTag)
{
    QPushButton* button = FixedControls::Button(parent, name, geometry, text);
    button->setToolTip(helpTag);
    return button;
}

} // namespace

void SMSsendWD::InstallServices()
{
    // The pointer is not kept: the window has no parent and frees itself through WA_DeleteOnClose.
    // When the warning is due, the call returns only after that has been dismissed.
    SubsystemServices::Current().OpenSMSsendWD = [](const QString& name, const QString& number) {
        new SMSsendWD(name, number);
    };
}

SMSsendWD::SMSsendWD(const QString& name, const QString& number)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    ExceptionHandler::Guarded("SMSsendWD.Constructor", [&] {
        // The window's texts are read from these when it opens.
        contactName = name;
        contactNumber = number;
        CreateControls();
        // Shown before Event_Open, which may block in the warning, so that the SMS window already
        // stands behind it.
        show();
        Event_Open();
    });
}

void SMSsendWD::CreateControls()
{
    setObjectName(QStringLiteral("SMSsendWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Send SMS"));
    // Set before show(), since Qt does not apply a change of modality to a visible window. Hiding
    // the window on Send also lifts the block on the program's other windows.
    setWindowModality(Qt::ApplicationModal);

    const WindowMenuBar::FixedFrame frame = WindowMenuBar::InstallFixed(*this, ContentSize);
    QWidget* content = frame.content;

    SMSmessageEDT = new SMSmessageField(content);
    SMSmessageEDT->setObjectName(QStringLiteral("SMSmessageEDT"));
    SMSmessageEDT->setGeometry(20, 102, 352, 118);
    // A message longer than the box shows that it goes on.
    SMSmessageEDT->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SMSmessageEDT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SMSmessageEDT->setTabChangesFocus(true);
    SMSmessageEDT->setToolTip(QStringLiteral("Type your message here."));

    SendBTN = MakeButton(content, "SendBTN", {308, 257, 69, 20}, QStringLiteral("Send"),
                         QStringLiteral("Open iChat and send the SMS message."));
    cancelBTN = MakeButton(content, "cancelBTN", {227, 257, 69, 20}, QStringLiteral("Cancel"),
                           QStringLiteral("Close this window."));
    StaticText1 = MakeLabel(content, "StaticText1", {20, 46, 29, 20}, Qt::AlignRight,
                            QStringLiteral("To:"));
    StaticText2 = MakeLabel(content, "StaticText2", {20, 14, 352, 20}, Qt::AlignLeft,
                            QStringLiteral("Send a Short Message Service using the AIM gateway."));
    nameTXT = MakeLabel(content, "nameTXT", {56, 46, 316, 20}, Qt::AlignLeft);
    StaticText4 = MakeLabel(content, "StaticText4", {20, 70, 68, 20}, Qt::AlignRight,
                            QStringLiteral("mobile #:"));
    phoneEDT = new PhoneSMSLimitedEditField(content);
    phoneEDT->setObjectName(QStringLiteral("phoneEDT"));
    phoneEDT->setGeometry(96, 69, 276, 22);
    phoneEDT->setToolTip(
        QStringLiteral("This is the mobile phone number to which you are sending the SMS message."));
    StaticText5 = MakeLabel(content, "StaticText5", {20, 225, 110, 20}, Qt::AlignLeft,
                            QStringLiteral("Chars remaining:"));
    // The empty field has not sent textChanged yet, so the count has to start at the full 160
    // here.
    charcountTXT = MakeLabel(content, "charcountTXT", {130, 225, 43, 20}, Qt::AlignLeft,
                             QString::number(GSMLength::SMSUnits));

    StaticText4->setBuddy(phoneEDT);
    // The message field has no label of its own, only its help tag.
    SMSmessageEDT->setAccessibleName(QStringLiteral("Message"));

    setTabOrder(SMSmessageEDT, SendBTN);
    setTabOrder(SendBTN, cancelBTN);
    setTabOrder(cancelBTN, phoneEDT);

    SMSmessageEDT->SetKeyDownHandler([this](const QString& key) { return SMSmessageEDT_KeyDown(key); });
    connect(SMSmessageEDT, &QPlainTextEdit::textChanged, this, &SMSsendWD::SMSmessageEDT_TextChange);
    connect(SendBTN, &QPushButton::clicked, this, &SMSsendWD::SendBTN_Action);
    connect(cancelBTN, &QPushButton::clicked, this, &SMSsendWD::cancelBTN_Action);
    // Loads the table of accepted characters; without it the field would refuse every typed letter
    // with a beep.
    SMSmessageEDT->Event_Open();
    // Comes last, because the controls must already be in the content to grow with it.
    WindowMenuBar::GrowToFont(frame);
}

void SMSsendWD::Event_Open()
{
    ExceptionHandler::Guarded("SMSsendWD.Open", [this] {
        nameTXT->setText(contactName);
        phoneEDT->setText(contactNumber);
        SMSmessageEDT->setFocus();
        // exec() runs its own event loop until the warning closes. The warning's check box sets
        // this same preference, so later SMS windows skip it.
        if (!Preferences::doNotShowAIMdialog)
            SMSwarningWD::Get()->exec();
    });
}

qint32 SMSsendWD::GetMessageLen()
{
    return ExceptionHandler::Guarded("SMSsendWD.GetMessageLen",
                                     [this] { return GSMLength::Of(SMSmessageEDT->toPlainText()); });
}

bool SMSsendWD::SMSmessageEDT_KeyDown(const QString& key)
{
    return ExceptionHandler::Guarded("SMSsendWD.SMSmessageEDT.KeyDown", [&] {
        // The label is compared as text, so it must hold the bare number and nothing else. Codes
        // below 32 pass even at 0, so Backspace (8) can still shorten the message.
        if (key.front().unicode() >= 32 && charcountTXT->text() == QLatin1String("0")) {
            SystemBeep::Current().Beep();
            return true;
        }
        return false;
    });
}

void SMSsendWD::SMSmessageEDT_TextChange()
{
    ExceptionHandler::Guarded("SMSsendWD.SMSmessageEDT.TextChange", [this] {
        // Runs for pasted text as well as typed. "Hi €" takes 3 + 2 = 5 units, as the euro sign
        // counts double, and leaves 155.
        charcountTXT->setText(QString::number(GSMLength::SMSUnits - GetMessageLen()));
    });
}

void SMSsendWD::SendBTN_Action()
{
    ExceptionHandler::Guarded("SMSsendWD.SendBTN.Action", [this] {
        // The chat program may still refuse the link once it has been handed over, so the
        // window only goes out of sight until the opener has had its say: the message must
        // never be lost, and the user can copy it or send it again.
        QPointer<SMSsendWD> self(this);
        // The number "+1555" and the message "Hi there" give
        // "aim:goim?screenname=%2B1555&message=Hi+there". On false the window simply stays in
        // view.
        if (DesktopServices::Current().OpenURL(
                AIMURL::Make(phoneEDT->text(), SMSmessageEDT->toPlainText()),
                QStringLiteral("the SMS message in a chat program"), [self](bool opened) {
                    // The answer may come after the window has been destroyed; the QPointer is
                    // null then and the outcome is dropped.
                    if (self)
                        self->HandOverEnded(opened);
                }))
            hide();
    });
}

void SMSsendWD::HandOverEnded(bool opened)
{
    if (opened) {
        // The window is already hidden, but hiding alone does not free it; done() closes it and so
        // sets off WA_DeleteOnClose.
        done(QDialog::Accepted);
        return;
    }
    show();
    Globals::SelectWindow(this);
}

void SMSsendWD::cancelBTN_Action()
{
    // Calls done() and not reject(), because reject() is overridden to come back here and the two
    // would call each other without end.
    ExceptionHandler::Guarded("SMSsendWD.cancelBTN.Action", [this] { done(QDialog::Rejected); });
}

void SMSsendWD::reject() { cancelBTN_Action(); }
