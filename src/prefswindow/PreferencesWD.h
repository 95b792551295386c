#pragma once

#include "prefswindow/PreferencesSheetHost.h"
#include "shell/MenuCommandTarget.h"
#include "shell/MenuHandlers.h"
#include "toolkit/WindowDelegate.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

class AreaCodesLimitedField;
class HotKeyLetterField;
class Location;
class ProgressWheel;
class NumberEditField;
class PhoneEditField;
class PhoneLimitedEditField;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class SAEditField;
class Ticker;
class VersionCheckClass;

// The preferences window. It edits one location at a time, in place: the location at
// index sl of Preferences::Locations, which need not be the current one. Each control
// writes its setting into that location the moment it changes and, when that location is
// the current one, brings the running program in line. While the window loads a location
// (ChangeFromOpen) the control handlers store nothing and only keep the window's own
// enabled states and texts in step. There is at most one; it deletes itself when closed.
class PreferencesWD : public ActivateDelegation::WindowDelegate,
                      public PreferencesSheetHost,
                      public MenuCommandTarget {
    Q_OBJECT
public:
    // The open window, or null; never creates one.
    static PreferencesWD* Instance();
    // The one window, created and opened when none is open, shown and brought to the front.
    static PreferencesWD& Show();
    // Globals.PrefWDopen: the window is open.
    static bool PrefWDopen();
    // Fills the program's hooks for the preferences window.
    static void InstallServices();

    ~PreferencesWD() override;

    // Properties.
    bool ChangeFromOpen = false;
    bool ChangeFromCode = false;

    // PreferencesSheetHost.
    QWidget* SheetParent() override { return this; }
    qint32 sl() const override { return m_sl; }
    qint32 LastSelectedItem() const override { return m_lastSelectedItem; }
    void SetEditedLocation(qint32 index) override;
    void RefreshLocations() override;
    void SelectPickerRow(qint32 row) override;
    void EnableSetLocBTN() override;
    qint32 SerialPortRow() const override;
    bool MobileChecked() const override;
    void RefreshSample() override;

    const MenuHandlers& MenuCommands() const override { return m_menuCommands; }

    // Window methods.
    void RefreshPreferences();
    void InitPopups();
    bool _FileCloseWindow_Action();

    // Above the tabs.
    QLabel* StaticText27 = nullptr;
    QComboBox* locationPOP = nullptr;
    QPushButton* setLocBTN = nullptr;
    QTabWidget* PagePanel1 = nullptr;
    QMenuBar* MenuBar = nullptr;

    // General.
    QCheckBox* dblClickListCHK = nullptr;
    QCheckBox* HideMainCHK = nullptr;
    QLabel* StaticText14 = nullptr;
    QWidget* Canvas1 = nullptr;
    std::array<QRadioButton*, 2> talkingRDO{};
    QLabel* StaticText15 = nullptr;
    QLabel* StaticText18 = nullptr;
    QCheckBox* DoNotShowInDockCHK = nullptr;
    QLabel* StaticText20 = nullptr;
    QCheckBox* LastNameCHK = nullptr;
    QLabel* StaticText19 = nullptr;
    QCheckBox* LogEventsCHK = nullptr;
    QCheckBox* LogCallsCHK = nullptr;
    QLabel* StaticText23 = nullptr;
    QCheckBox* pauseiTunesCHK = nullptr;
    QCheckBox* awayiChatCHK = nullptr;
    QLabel* StaticText26 = nullptr;
    SAEditField* awayiChatMessageEDT = nullptr;

    // Modem.
    QLabel* StaticText1 = nullptr;
    QComboBox* serialPortsPOP = nullptr;
    QCheckBox* DialToneCHK = nullptr;
    QLabel* StaticText13 = nullptr;
    QComboBox* SoundVolumePOP = nullptr;
    QCheckBox* mobileCHK = nullptr;
    QCheckBox* NoCallToneCHK = nullptr;
    QCheckBox* PulseDialCHK = nullptr;
    QPushButton* AdvSettingsBTN = nullptr;
    QCheckBox* changeVolCHK = nullptr;
    QLabel* Canvas2 = nullptr;
    QLabel* Canvas3 = nullptr;
    QSlider* volumeSLD = nullptr;
    QCheckBox* ModemPortBusyCHK = nullptr;
    QCheckBox* SoftHangupCHK = nullptr;
    std::array<Ticker*, 5> Tickers{}; // Ticker1 to Ticker5

    // Dial Rules.
    QCheckBox* dePrefixCHK = nullptr;
    QLabel* StaticText4 = nullptr;
    QComboBox* SettingsListPOP = nullptr;
    QLabel* StaticText2 = nullptr;
    PhoneLimitedEditField* IntCodeEDT = nullptr;
    QLabel* StaticText7 = nullptr;
    PhoneLimitedEditField* IntChangeEDT = nullptr;
    QLabel* StaticText5 = nullptr;
    PhoneLimitedEditField* LocalAddEDT = nullptr;
    QLabel* StaticText3 = nullptr;
    AreaCodesLimitedField* LocalCodeEDT = nullptr;
    QLabel* StaticText8 = nullptr;
    QCheckBox* AddLocalCHK = nullptr;
    QLabel* AddLocal3TXT = nullptr;
    QCheckBox* StripLocalCHK = nullptr;
    QLabel* AddLocal1TXT = nullptr;
    QLabel* AddLocal2TXT = nullptr;
    QLabel* AddLocal4TXT = nullptr;
    QLabel* StripLocalTXT = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText21 = nullptr;
    QLabel* StaticText22 = nullptr;
    PhoneEditField* EditField1 = nullptr;
    QPushButton* ShowAddPrefixBTN = nullptr;

    // Status Menu.
    QCheckBox* showMenuCHK = nullptr;
    QCheckBox* alphaMenuCHK = nullptr;
    QLabel* StaticText6 = nullptr;
    QCheckBox* TelvantaMenuCHK = nullptr;
    QCheckBox* DialClipMenuCHK = nullptr;
    QCheckBox* CompanyMenuCHK = nullptr;
    QCheckBox* groupMenuCHK = nullptr;
    QCheckBox* menuDialNowCHK = nullptr;
    QCheckBox* menuShowNumberCHK = nullptr;
    QCheckBox* menuCopyClipCHK = nullptr;
    QCheckBox* RecentDialsMenuCHK = nullptr;
    QLabel* StaticText16 = nullptr;
    NumberEditField* RecentNumberEDT = nullptr;
    QLabel* StaticText17 = nullptr;
    QCheckBox* menuScheduleCHK = nullptr;
    QCheckBox* menuSendSMSCHK = nullptr;
    QCheckBox* menuShowCardCHK = nullptr;
    QCheckBox* DialClipHotKeyCHK = nullptr;
    HotKeyLetterField* DialClipHotKeyEDT = nullptr;
    QCheckBox* HangupHotKeyCHK = nullptr;
    HotKeyLetterField* HangupHotKeyEDT = nullptr;
    QLabel* HotKeySessionNote = nullptr; // shown where the session has no global hot keys

    // Version Check.
    QCheckBox* updateCHK = nullptr;
    QLabel* StaticText10 = nullptr;
    QPushButton* CheckNowBTN = nullptr;
    ProgressWheel* ChasingArrows1 = nullptr;
    QLabel* StaticText11 = nullptr;
    // The window's own update check; released when the window closes, which ends a
    // check still running.
    std::unique_ptr<VersionCheckClass> UpdateCheck;

    // Handlers: the picker.
    void locationPOP_Change();
    void setLocBTN_Action();

    // General.
    void DoNotShowInDockCHK_Action();
    void dblClickListCHK_Action();
    void HideMainCHK_Action();
    void LastNameCHK_Action();
    void talkingRDO_Action(qint32 index);
    void pauseiTunesCHK_Action();
    void awayiChatCHK_Action();
    void awayiChatMessageEDT_TextChange();
    void LogCallsCHK_Action();
    void LogEventsCHK_Action();

    // Modem.
    void serialPortsPOP_Change();
    void mobileCHK_Action();
    void NoCallToneCHK_Action();
    void DialToneCHK_Action();
    void PulseDialCHK_Action();
    void ModemPortBusyCHK_Action();
    void SoftHangupCHK_Action();
    void SoundVolumePOP_Change();
    void changeVolCHK_Action();
    void volumeSLD_ValueChanged();
    void AdvSettingsBTN_Action();

    // Dial Rules.
    void dePrefixCHK_Action();
    void SettingsListPOP_Change();
    void IntCodeEDT_TextChange();
    void IntChangeEDT_TextChange();
    void LocalAddEDT_TextChange();
    bool LocalCodeEDT_KeyDown(const QString& key);
    void LocalCodeEDT_TextChange();
    void AddLocalCHK_Action();
    void StripLocalCHK_Action();
    void EditField1_GotFocus();
    void EditField1_Open();
    void EditField1_TextChange();
    void ShowAddPrefixBTN_Action();

    // Status Menu.
    void showMenuCHK_Action();
    void groupMenuCHK_Action();
    void alphaMenuCHK_Action();
    void CompanyMenuCHK_Action();
    void TelvantaMenuCHK_Action();
    void DialClipMenuCHK_Action();
    void DialClipHotKeyCHK_Action();
    void HangupHotKeyCHK_Action();
    void RecentDialsMenuCHK_Action();
    void menuDialNowCHK_Action();
    void menuShowNumberCHK_Action();
    void menuCopyClipCHK_Action();
    void menuShowCardCHK_Action();
    void menuScheduleCHK_Action();
    void menuSendSMSCHK_Action();
    bool RecentNumberEDT_KeyDown(const QString& key);
    void RecentNumberEDT_TextChange();
    void RecentNumberEDT_LostFocus();
    bool DialClipHotKeyEDT_KeyDown(const QString& key);
    void DialClipHotKeyEDT_TextChange();
    bool HangupHotKeyEDT_KeyDown(const QString& key);
    void HangupHotKeyEDT_TextChange();

    // Version Check.
    void updateCHK_Action();
    void CheckNowBTN_Action();
    void UpdateCheck_Error(qint32 code);
    void UpdateCheck_UpdateAvailable();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PreferencesWD();

    // The edited location, Preferences.Locations(sl).
    Location& Edited() const;
    bool EditsCurrentLocation() const;

    void CreateControls();
    QWidget* AddPage(const QString& title);
    // A control's place given in window coordinates, as the layout states it, on its page.
    void Place(QWidget* control, const QRect& windowRect) const;
    void CreateGeneralTab(QWidget* page);
    void CreateModemTab(QWidget* page);
    void CreateDialRulesTab(QWidget* page);
    void CreateStatusMenuTab(QWidget* page);
    void CreateVersionCheckTab(QWidget* page);
    void ConnectGeneralTab();
    void ConnectModemTab();
    // The port rows of serialPortsPOP, from the system's list when the window opens.
    void AddPortRows();
    // Chooses the row of the location's port: by its name when it has one, shown as not
    // connected (in a row of its own) when the system does not list it now.
    void SelectStoredPort(const Location& location);
    void ConnectDialRulesTab();
    void ConnectStatusMenuTab();
    void ConnectVersionCheckTab();

    void Event_Open();
    void Event_Activate();
    void Event_Close();

    // The enabled states and texts that follow from the controls' values.
    void ApplyDockRule();
    void ApplyAwayMessageRule();
    void ApplyPortRule();
    void ApplyLandLineRule();
    void ApplyVolumeRule();
    // The add-prefix group: only with both a national prefix and area codes.
    void ApplyAddLocalRule();
    void ApplyLocalPrefixRule();
    void ApplyAreaCodesRule();
    void ApplyShowMenuRule();
    void ApplyDialClipMenuRule();
    void ApplyDialClipHotKeyRule();
    void ApplyHangupHotKeyRule();
    void ApplyRecentDialsRule();
    // The same rules once more after a load, whatever change events the load raised.
    void ApplyLoadedState();

    // Stores a box's state into the edited location, except while a location is being
    // loaded; true when it stored.
    bool StoreCheck(bool Location::*setting, const QCheckBox* box);
    // The three country fields' common handler; own is the field whose text changed.
    void CountryFieldChanged(QLineEdit* own, QString Location::*setting);
    // A box of the Status Menu tab whose change rebuilds the status menu.
    void StoreAndRebuild(bool Location::*setting, const QCheckBox* box);
    // A hot-key letter field's key check against the other hot key's letter.
    bool HotKeyKeyDown(const QString& key, const QString& otherLetter);
    void HotKeyTextChange(QLineEdit* field, QString Location::*setting,
                          const QString& otherLetter);
    void SetCheckIdle(bool idle);
    // The test beep at a volume level: the volume found goes back after it. One test runs
    // at a time, so that none reads another's level as the volume to go back to; a level
    // chosen meanwhile is tested next.
    void TestVolume(double level);
    void VolumeTestEnded();

    static PreferencesWD* openWindow;

    qint32 m_sl = 0;
    qint32 m_lastSelectedItem = 0;
    bool m_closed = false;
    bool m_volumeTestRunning = false;
    std::optional<double> m_nextVolumeTest;
    // Where a page's origin lies in window coordinates.
    QPoint m_pageOrigin;
    // How much larger than the usual font the window's font draws: the controls are placed
    // in points of the usual font and grown by this once all stand (FontGrowth).
    double m_growth = 1.0;
    MenuHandlers m_menuCommands;
};
