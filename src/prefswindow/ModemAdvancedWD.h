#pragma once

#include "settings/Location.h"

#include <QDialog>
#include <memory>
#include <optional>

class DTMFplayer;
class PhoneEditField;
class PreferencesSheetHost;
class QLabel;
class QPushButton;
class QSlider;
class UpDownArrows;
struct ArrowStepRule;

// The tone and timing sheet of the preferences window: the touch-tone and pause lengths of
// speaker dialling, the auto-hang-up delay and the flash duration of a land-line modem,
// for the location the window edits. Every change goes into that location at once; there
// is no Apply or Cancel, and "Close" only closes. "Test settings" plays a number with the
// tone values shown. Escape closes it, as "Close" does.
class ModemAdvancedWD : public QDialog {
    Q_OBJECT
public:
    // The sheet that is open or, when none is, a new one loaded from the edited location.
    static ModemAdvancedWD* Instance(PreferencesSheetHost& host);

    explicit ModemAdvancedWD(PreferencesSheetHost& host);
    ~ModemAdvancedWD() override;

    // The player of the latest tone test; each test replaces it.
    std::unique_ptr<DTMFplayer> testDTMF;

    void LittleArrows1_Down();
    void LittleArrows1_Up();
    void LittleArrows2_Down();
    void LittleArrows2_Up();
    void LittleArrows4_Down();
    void LittleArrows4_Up();
    void TestFieldEDT_TextChange();
    void TestToneBTN_Action();
    void hangupSLD_ValueChanged();
    void ResetToDefaultsBTN_Action();
    void CloseBTN_Action();

protected:
    // Every way the sheet closes ends a test that still sounds.
    void done(int result) override;

private:
    using Step = std::optional<qint32> (ArrowStepRule::*)(qint32) const;

    void CreateControls();
    void Event_Open();
    void SetEnabledStates();
    // Steps the value shown in text by one arrow and writes the new value into field.
    void StepArrow(const char* label, QLabel* text, const ArrowStepRule& rule, Step step,
                   qint32 Location::*field);
    void StopTest();
    // Preferences.Locations(PreferencesWD.sl), looked up anew at every use.
    Location& EditedLocation() const;

    PreferencesSheetHost& host;

    QLabel* StaticText16 = nullptr;
    QLabel* StaticText17 = nullptr;
    QLabel* ToneDurationTXT = nullptr;
    UpDownArrows* LittleArrows1 = nullptr;
    QLabel* StaticText19 = nullptr;
    QLabel* PauseDurationTXT = nullptr;
    UpDownArrows* LittleArrows2 = nullptr;
    PhoneEditField* TestFieldEDT = nullptr;
    QPushButton* TestToneBTN = nullptr;
    QLabel* StaticText23 = nullptr;
    QSlider* hangupSLD = nullptr;
    QLabel* StaticText28 = nullptr;
    QLabel* FlashDurationTXT = nullptr;
    UpDownArrows* LittleArrows4 = nullptr;
    QLabel* StaticText30 = nullptr;
    QPushButton* ResetToDefaultsBTN = nullptr;
    QPushButton* CloseBTN = nullptr;
};
