#pragma once

#include <QDialog>

class PreferencesSheetHost;
class QLabel;
class QLineEdit;
class QPushButton;

// The new-location sheet of the preferences window: asks for a name, appends a location
// with every default and that name, and turns the window to it. The new location is not
// made current and nothing is saved here.
class NewLocSheetWD : public QDialog {
    Q_OBJECT
public:
    explicit NewLocSheetWD(PreferencesSheetHost& host);

    void EditField1_Open();
    // OK.
    void PushButton1_Action();
    // Cancel.
    void PushButton2_Action();

protected:
    // Escape, Command-period and the window's close box all cancel.
    void reject() override;

private:
    void CreateControls();

    PreferencesSheetHost& host;

    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
};
