#pragma once

#include "toolkit/NoCancelDialog.h"

class QLabel;
class QPushButton;

// Confirms that the daily update check has just been turned off and offers to turn it on
// again. Only its two buttons and Escape (as OK) close it; the window manager's close does nothing.
class VersionCheckDisableWD : public NoCancelDialog {
    Q_OBJECT
public:
    // The open window, or a new one.
    static VersionCheckDisableWD* Get();

    // Shows the window modally and returns when it has closed; raises it when it already
    // shows.
    void ShowModal();

    void VersCheckDisableWDokBTN_Action();
    void VersCheckDisableWDEnableBTN_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VersionCheckDisableWD();
    void CreateControls();
    // Closes through one of the buttons.
    void CloseByButton();

    bool closingByButton = false;
    QLabel* Canvas1 = nullptr;
    QLabel* VersCheckDisableWDInfo1TEXT = nullptr;
    QLabel* VersCheckDisableWDInfo2TEXT = nullptr;
    QPushButton* VersCheckDisableWDokBTN = nullptr;
    QPushButton* VersCheckDisableWDEnableBTN = nullptr;
};
