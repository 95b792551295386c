#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class SetupWD;

// The sheet that asks before the setup assistant is left early. OK lets the assistant
// close (its choices are dropped); Cancel keeps it open as it was. There is at most one;
// it frees itself when it closes.
class SetupConfirmQuitWD : public QDialog {
    Q_OBJECT
public:
    // The open sheet, or null.
    static SetupConfirmQuitWD* Instance();
    // Shows the sheet on the assistant and returns when it has closed; the answer is in
    // the assistant's closeConfirmed.
    static void ShowModalWithin(SetupWD& assistant);

    ~SetupConfirmQuitWD() override;

    void PushButton1_Action();
    void PushButton2_Action();

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton1 = nullptr;

protected:
    // Escape, and any other way the system closes the sheet, answers Cancel.
    void reject() override;

private:
    explicit SetupConfirmQuitWD(SetupWD& assistant);

    SetupWD& assistant;
};
