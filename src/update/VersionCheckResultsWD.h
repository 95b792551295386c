#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The update-found window: the title and the description of a newer version, read from
// AppGlobals.SWupdateTitle and SWupdateText when the window is built, and three answers:
// turn the daily check off, decide later, or download. Every answer and the close box
// close it, and a closed window is released, so each showing builds a fresh one.
//
// Callers store the update in AppGlobals.SWupdateTitle, SWupdateText and SWupdateURL,
// then call VersionCheckResultsWD::Get()->ShowModal().
class VersionCheckResultsWD : public QDialog {
    Q_OBJECT
public:
    // The open window, or a new one built from the update in AppGlobals.
    static VersionCheckResultsWD* Get();

    // Shows the window modally and returns when it has closed. When it already shows (a
    // second report while the first is still open), it is brought to the front and the
    // call returns at once.
    void ShowModal();

    void StaticText1_Open();
    void EditField1_Open();
    void VersChecResWDdisableBTN_Action();
    void VersChecResWDcancBTN_Action();
    void VersChecResWDokBTN_Action();

protected:
    void showEvent(QShowEvent* event) override;

private:
    VersionCheckResultsWD();
    void CreateControls();
    void Event_Open();

    bool opened = false;
    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPlainTextEdit* EditField1 = nullptr;
    QPushButton* VersChecResWDdisableBTN = nullptr;
    QPushButton* VersChecResWDcancBTN = nullptr;
    QPushButton* VersChecResWDokBTN = nullptr;
};
