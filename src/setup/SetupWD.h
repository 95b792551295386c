#pragma once

#include "setup/SetupChoices.h"
#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"
#include "shell/QuitQuestion.h"

#include <QDialog>

class AreaCodesLimitedField;
class PhoneEditField;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class SetupRadioPair;
class SetupSummaryText;

// The setup assistant: eleven pages, each with its title in a strip at the top and its
// texts and controls on a translucent card, a picture at the left edge, and "Go back" and
// "Continue" at the bottom right. Its pages change no setting; Finish on the last page
// writes the choices into the current location, saves and closes. There is at most one;
// every opening after a close starts anew on page 0 from the layout's values.
class SetupWD : public QDialog, public MenuCommandTarget, public QuitQuestion {
    Q_OBJECT
public:
    // The open assistant, or null.
    static SetupWD* Instance();
    // Shows the one assistant as an ordinary window, creating it when none is open, and
    // brings it to the front; returns at once.
    static void Show();
    // Runs the one assistant modally and returns when it has closed; used at the first
    // launch, whose program goes on afterwards however the assistant was left.
    static void ShowModal();
    // Fills the program's hooks for the setup assistant.
    static void InstallServices();

    ~SetupWD() override;

    // The window may close without asking: set by Finish and by the confirmation sheet.
    bool closeConfirmed = false;
    bool WarnOnQuit() const { return warnOnQuit; }

    // The page shown, 0 to 10.
    qint32 Page() const;
    // What the pages hold now.
    SetupChoices Choices() const;
    // The summary of the choices, for the last page.
    QString Resume() const;

    // Handlers.
    void Canvas1_Open();
    void DialTypeRDO_Action(qint32 index);
    void portPOP_Open();
    void portPOP_Change();
    void mobileRDO_Action(qint32 index);
    void ClassRDO_Action(qint32 index);
    void BlindDialRDO_Action(qint32 index);
    void deprefixRDO_Action(qint32 index);
    void SettingsListPOP_Open();
    void SettingsListPOP_Change();
    bool LocalCodeEDT_KeyDown(const QString& key);
    void showMenuCHK_Action();
    void alphaMenuCHK_Action();
    void menuActionDialCHK_Action();
    void menuActionShowCHK_Action();
    void menuActionClipCHK_Action();
    void PushButton1_Action();
    void updatesCHK_Action(qint32 index);
    void ContinueBTN_Action();
    void GoBackBTN_Action();
    // A request to close; True refuses it. appQuitting: the request is part of the
    // program's quit, which meets the same rule as the close box.
    bool Event_CancelClose(bool appQuitting);
    // The program's quit asks as a close does; True (the sheet's Cancel) keeps it running.
    bool CancelQuit() override;
    void Event_Open();
    bool _FileCloseWindow_Action();

    const MenuHandlers& MenuCommands() const override { return m_menuCommands; }

    // Controls outside the pages.
    QMenuBar* MenuBar = nullptr;
    QLabel* Canvas2 = nullptr;
    QLabel* Canvas1 = nullptr;
    QStackedWidget* mainPanel = nullptr;
    QStackedWidget* titlePanel = nullptr;
    QPushButton* GoBackBTN = nullptr;
    QPushButton* ContinueBTN = nullptr;

    // Page controls.
    SetupRadioPair* DialTypeRDO = nullptr;
    QComboBox* portPOP = nullptr;
    // Shown under the port pop-up when the system has no serial port.
    QLabel* noPortTXT = nullptr;
    SetupRadioPair* mobileRDO = nullptr;
    SetupRadioPair* ClassRDO = nullptr;
    SetupRadioPair* BlindDialRDO = nullptr;
    SetupRadioPair* deprefixRDO = nullptr;
    QComboBox* SettingsListPOP = nullptr;
    PhoneEditField* IntCodeEDT = nullptr;
    PhoneEditField* IntChangeEDT = nullptr;
    PhoneEditField* LocalAddEDT = nullptr;
    AreaCodesLimitedField* LocalCodeEDT = nullptr;
    QCheckBox* showMenuCHK = nullptr;
    QCheckBox* alphaMenuCHK = nullptr;
    QCheckBox* menuActionDialCHK = nullptr;
    QCheckBox* menuActionShowCHK = nullptr;
    QCheckBox* menuActionClipCHK = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText41 = nullptr;
    SetupRadioPair* updatesCHK = nullptr;
    SetupSummaryText* finalConfTXT = nullptr;

protected:
    // Closing must ask first: set when Continue leaves the dialing-mode page.
    bool warnOnQuit = false;

    void closeEvent(QCloseEvent* event) override;

private:
    SetupWD();

    void CreateControls();
    // Builds the pages; returns how far down the card the deepest of them reaches.
    int CreatePages();
    void AddMenuHandlers();
    void ShowPage(qint32 page);
    // After a page change: the focus on Continue when it is enabled, else on the page's
    // first control.
    void FocusPageStart();
    void Finish();
    void RedrawCanvas1();
    // What a handler does once its page's choice is made: Continue on, the card redrawn.
    void ChoiceMade(const char* label);
    // A status-menu box was clicked: only the sample picture follows it.
    void StatusMenuBoxClicked(const char* label);

    MenuHandlers m_menuCommands;
    // How much larger than the usual font the window's font draws (FontGrowth).
    double growth = 1.0;
};
