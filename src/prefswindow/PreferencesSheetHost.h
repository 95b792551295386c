#pragma once

#include <QtGlobal>

class QWidget;

// What the four sheets of the preferences window use of that window. PreferencesWD
// implements it; tests give the sheets a recording host instead of a whole window.
class PreferencesSheetHost {
public:
    virtual ~PreferencesSheetHost() = default;

    // The window a sheet is attached to.
    virtual QWidget* SheetParent() = 0;

    // PreferencesWD.sl, the index of the location the window and its sheets edit.
    virtual qint32 sl() const = 0;
    // PreferencesWD.LastSelectedItem, the picker row a cancelled location sheet returns to.
    virtual qint32 LastSelectedItem() const = 0;
    // Sets sl and LastSelectedItem to the same location index.
    virtual void SetEditedLocation(qint32 index) = 0;

    // PreferencesWD.RefreshLocations: refills the picker and selects row sl.
    virtual void RefreshLocations() = 0;
    // Selects a row of the location picker from code, which runs locationPOP_Change.
    virtual void SelectPickerRow(qint32 row) = 0;
    // Enables the "Activate" button setLocBTN.
    virtual void EnableSetLocBTN() = 0;

    // The chosen row of the Modem tab's serialPortsPOP (0 = "Use speaker").
    virtual qint32 SerialPortRow() const = 0;
    // Whether the Modem tab's mobileCHK is ticked.
    virtual bool MobileChecked() const = 0;

    // The sample step of the Dial Rules tab: StaticText22 from the sample field anew.
    virtual void RefreshSample() = 0;
};
