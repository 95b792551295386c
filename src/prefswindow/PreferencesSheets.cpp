#include "prefswindow/PreferencesSheets.h"

PreferencesSheets& PreferencesSheets::Current()
{
    static PreferencesSheets sheets;
    return sheets;
}
