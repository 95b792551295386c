#pragma once

#include "toolkit/NoCancelDialog.h"

class QLabel;
class QPushButton;

// "Install Plugin": offers to install the address book's plug-in, through which contacts
// programs and browsers dial with this program. Install closes the window, installs and
// tells how that went; Not Now, and Escape, only close it. There is at most one;
// each opener shows it modally and goes on once it has closed.
class InstallPluginWD : public NoCancelDialog {
    Q_OBJECT
public:
    ~InstallPluginWD() override;

    // The open window, or a new one when none is open.
    static InstallPluginWD& Instance();
    // Shows the window modally and returns once it has closed; while it is already up,
    // only brings it to the front.
    static void ShowModal();

    void InstallBTN_Action();
    void NotNowBTN_Action();

private:
    InstallPluginWD();
    void CreateControls();

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* NotNowBTN = nullptr;
    QPushButton* InstallBTN = nullptr;
};
