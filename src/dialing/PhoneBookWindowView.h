#pragma once

#include <QString>

// What call control and its feedback ask of the Phone Book window. The window registers
// itself when it opens and unregisters (SetCurrent(nullptr)) when it closes; Current() is
// null while it is closed, and nothing is then written into it (reaching for the window
// must never open it).
class PhoneBookWindowView {
public:
    virtual ~PhoneBookWindowView() = default;

    static PhoneBookWindowView* Current();
    static void SetCurrent(PhoneBookWindowView* window);

    // The status line under the dial field.
    virtual void SetStatusText(const QString& text) = 0;

    // The Dial button: state 0 at rest, 1 to 4 the four call frames.
    virtual void SetDialButtonEnabled(bool enabled) = 0;
    virtual void SetDialButtonState(qint32 state) = 0;

    // The contact list's selection, cleared before a number from elsewhere is dialled.
    virtual void ClearListSelection() = 0;

    // The dial field: a text put in by the program becomes the field's dial string.
    virtual void SetDialFieldText(const QString& text) = 0;
    virtual void FocusDialField() = 0;

    // True while the group list has its first row, "Recent Calls", selected.
    virtual bool RecentCallsViewShown() const = 0;
    // Fills the contact list anew from the recent calls.
    virtual void UpdateRecentView() = 0;
};
