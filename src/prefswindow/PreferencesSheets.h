#pragma once

#include <functional>

class PreferencesSheetHost;

// How the preferences window shows its four sheets. The sheets fill these entries when
// the program starts (PreferencesSheets::Install); tests of the window put recorders in
// their place, tests of a sheet drive the sheet itself with a recording host.
struct PreferencesSheets {
    // NewLocSheetWD and EditLocSheetWD: window-modal on the host's window; return only when
    // the sheet has closed (ShowModalWithin).
    std::function<void(PreferencesSheetHost&)> ShowNewLocSheet = [](PreferencesSheetHost&) {};
    std::function<void(PreferencesSheetHost&)> ShowEditLocSheet = [](PreferencesSheetHost&) {};
    // ModemAdvancedWD and AdditionalPrefixesWD: attached to the host's window; return at
    // once (ShowWithin).
    std::function<void(PreferencesSheetHost&)> ShowModemAdvanced = [](PreferencesSheetHost&) {};
    std::function<void(PreferencesSheetHost&)> ShowAdditionalPrefixes = [](PreferencesSheetHost&) {};

    static PreferencesSheets& Current();
    // Puts the real sheets into the entries of Current().
    static void Install();
};
