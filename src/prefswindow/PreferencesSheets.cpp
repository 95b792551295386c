/*
 * Fills the one shared set of entries through which the preferences window opens its sheets.
 * Install has to run before a sheet is asked for, since the entries do nothing until then.
 */
#include "prefswindow/PreferencesSheets.h"

#include "prefswindow/AdditionalPrefixesWD.h"
#include "prefswindow/EditLocSheetWD.h"
#include "prefswindow/ModemAdvancedWD.h"
#include "prefswindow/NewLocSheetWD.h"
#include "prefswindow/SheetPresentation.h"

PreferencesSheets& PreferencesSheets::Current()
{
    static PreferencesSheets sheets;
    return sheets;
}

void PreferencesSheets::Install()
{
    PreferencesSheets& sheets = Current();
    // Each location sheet is made anew and released when it closes.
    sheets.ShowNewLocSheet = [](PreferencesSheetHost& host) {
        SheetPresentation::ShowModalWithin(*new NewLocSheetWD(host));
    };
    sheets.ShowEditLocSheet = [](PreferencesSheetHost& host) {
        SheetPresentation::ShowModalWithin(*new EditLocSheetWD(host));
    };
    sheets.ShowModemAdvanced = [](PreferencesSheetHost& host) {
        // Instance supplies this sheet, unlike the location sheets above, and the call returns
        // while it is still open.
        SheetPresentation::ShowWithin(*ModemAdvancedWD::Instance(host));
    };
    sheets.ShowAdditionalPrefixes = [](PreferencesSheetHost& host) {
        SheetPresentation::ShowWithin(*AdditionalPrefixesWD::Instance(host));
    };
}
