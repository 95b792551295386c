#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The warning shown over the SMS window: sending needs an AIM/iChat account, and the AIM
// gateway does not reach every country. Its check box turns the warning off for good.
// OK is its only button; Escape does nothing. There is at most one; it frees itself when
// it closes.
class SMSwarningWD : public QDialog {
    Q_OBJECT
public:
    // The open warning, or null.
    static SMSwarningWD* Instance();
    // The open warning, made (hidden) when none is open.
    static SMSwarningWD* Get();

    ~SMSwarningWD() override;

    void dontShowAgainCHK_Action();
    void PushButton1_Action();

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QCheckBox* dontShowAgainCHK = nullptr;
    QPushButton* PushButton1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SMSwarningWD();
    void CreateControls();
};
