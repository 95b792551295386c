#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The question before the call log is erased, shown over the log window and blocking it
// alone. OK empties the log and refreshes the window, or says why the log could not be
// emptied; Cancel leaves everything as it was. There is at most one; it frees itself when
// it closes.
class clearLogConfirmWD : public QDialog {
    Q_OBJECT
public:
    // The open sheet, or null.
    static clearLogConfirmWD* Instance();
    // The open sheet, made (hidden) when none is open.
    static clearLogConfirmWD* Get();

    ~clearLogConfirmWD() override;

    // Shows the sheet attached to parent, which it blocks until a button is pressed.
    void ShowWithin(QWidget* parent);

    void PushButton1_Action();
    void PushButton2_Action();

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

protected:
    void reject() override;

private:
    clearLogConfirmWD();
    void CreateControls();
};
