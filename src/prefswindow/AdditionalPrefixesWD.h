#pragma once

#include "settings/Location.h"

#include <QDialog>
#include <QPointer>

class PhoneLimitedEditField;
class PreferencesSheetHost;
class QLabel;
class QPushButton;

// The "Additional dial prefixes" sheet of the preferences window: the strings dialled
// before and after every number and before and after local, national and international
// numbers, for the location the window edits. Each change goes into that location at
// once; closing brings the window's dial-rule sample up to date. Escape closes it, as
// "Close" does.
class AdditionalPrefixesWD : public QDialog {
    Q_OBJECT
public:
    // The sheet that is open or, when none is, a new one loaded from the edited location.
    static AdditionalPrefixesWD* Instance(PreferencesSheetHost& host);

    explicit AdditionalPrefixesWD(PreferencesSheetHost& host);

    void DialPrefixEDT_TextChange();
    void DialPostfixEDT_TextChange();
    void DialLocalPrefixEDT_TextChange();
    void DialLocalPostfixEDT_TextChange();
    void DialNationalPrefixEDT_TextChange();
    void DialNationalPostfixEDT_TextChange();
    void DialInterPrefixEDT_TextChange();
    void DialInterPostfixEDT_TextChange();
    void closeBTN_Action();

protected:
    // Every way the sheet closes ends in its Close event.
    void done(int result) override;

private:
    void CreateControls();
    void Event_Open();
    void Event_Close();
    void Store(const char* label, PhoneLimitedEditField* field, QString Location::*setting);
    // Preferences.Locations(PreferencesWD.sl), looked up anew at every use.
    Location& EditedLocation() const;

    PreferencesSheetHost& host;
    // The preferences window; the sample is refreshed only while it still exists.
    QPointer<QWidget> window;

    PhoneLimitedEditField* DialPrefixEDT = nullptr;
    PhoneLimitedEditField* DialPostfixEDT = nullptr;
    PhoneLimitedEditField* DialLocalPrefixEDT = nullptr;
    PhoneLimitedEditField* DialLocalPostfixEDT = nullptr;
    PhoneLimitedEditField* DialNationalPrefixEDT = nullptr;
    PhoneLimitedEditField* DialNationalPostfixEDT = nullptr;
    PhoneLimitedEditField* DialInterPrefixEDT = nullptr;
    PhoneLimitedEditField* DialInterPostfixEDT = nullptr;
    QPushButton* closeBTN = nullptr;
};
