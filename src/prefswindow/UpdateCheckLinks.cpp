/*
 * Keeps one shared set of entries, created on first use.
 */
#include "prefswindow/UpdateCheckLinks.h"

UpdateCheckLinks& UpdateCheckLinks::Current()
{
    static UpdateCheckLinks links;
    return links;
}
