#pragma once

#include <QDialog>
#include <QString>

class PhoneSMSLimitedEditField;
class QLabel;
class QPushButton;
class SMSmessageField;

// "Send SMS": a short message to a contact's mobile number, handed to the chat client as
// an "aim:" link, which sends it through the AIM gateway. It counts what is left of the
// 160 GSM units of one SMS and refuses typed characters at 0. Each request gets a window
// of its own, shown at once, which frees itself when it closes. "Send" hides it until the
// hand-over is known to have worked; when no program opens "aim:" links, or the one that
// does fails, the user is told so and the window comes back with the number and message.
class SMSsendWD : public QDialog {
    Q_OBJECT
public:
    SMSsendWD(const QString& name, const QString& number);

    // Fills the program's hook that opens an SMS window for a contact's number.
    static void InstallServices();

    // The name and number the caller gave, unchanged.
    QString contactName;
    QString contactNumber;

    // The message's length in GSM units.
    qint32 GetMessageLen();

    // Handlers.
    bool SMSmessageEDT_KeyDown(const QString& key);
    void SMSmessageEDT_TextChange();
    void SendBTN_Action();
    void cancelBTN_Action();

    // Controls.
    SMSmessageField* SMSmessageEDT = nullptr;
    QPushButton* SendBTN = nullptr;
    QPushButton* cancelBTN = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* nameTXT = nullptr;
    QLabel* StaticText4 = nullptr;
    PhoneSMSLimitedEditField* phoneEDT = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* charcountTXT = nullptr;

protected:
    // Escape and the window's own close answer Cancel.
    void reject() override;

private:
    void CreateControls();
    void Event_Open();
    // The opener has ended: the window closes when the link was opened, else comes back.
    void HandOverEnded(bool opened);
};
